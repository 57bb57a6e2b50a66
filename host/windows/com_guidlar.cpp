// The one place where the COM identifiers the services use are defined: MinGW-w64's headers
// declare them, <initguid.h> turns those declarations into definitions here.
#include <windows.h>

#include <initguid.h>

#include <endpointvolume.h>
#include <functiondiscoverykeys_devpkey.h>
#include <mmdeviceapi.h>
#include <sapi.h>
