#include "host/windows/mikrofon_windows.h"

#include "host/windows/kom_korsatkich.h"
#include "host/windows/matn_windows.h"

#include <windows.h>

#include <endpointvolume.h>
#include <functiondiscoverykeys_devpkey.h>
#include <mmdeviceapi.h>

namespace zumrak::host {

namespace {

KomKorsatkich<IMMDevice> standartQurilma() {
    KomKorsatkich<IMMDeviceEnumerator> sanoqchi;
    KomKorsatkich<IMMDevice> q;
    if (FAILED(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                IID_IMMDeviceEnumerator, sanoqchi.putVoid())))
        return q;
    if (FAILED(sanoqchi->GetDefaultAudioEndpoint(eCapture, eConsole, q.put()))) q.reset();
    return q;
}

KomKorsatkich<IAudioEndpointVolume> balandlik() {
    KomKorsatkich<IAudioEndpointVolume> v;
    KomKorsatkich<IMMDevice> q = standartQurilma();
    if (q && FAILED(q->Activate(IID_IAudioEndpointVolume, CLSCTX_ALL, nullptr, v.putVoid())))
        v.reset();
    return v;
}

}  // namespace

StandartMikrofon readDefaultMicrophone() {
    StandartMikrofon m;
    KomKorsatkich<IMMDevice> q = standartQurilma();
    if (!q) return m;
    LPWSTR id = nullptr;
    if (SUCCEEDED(q->GetId(&id)) && id != nullptr) {
        m.topildi = true;
        m.id = toUtf8(id);
        CoTaskMemFree(id);
    }
    KomKorsatkich<IPropertyStore> xossalar;
    if (SUCCEEDED(q->OpenPropertyStore(STGM_READ, xossalar.put()))) {
        PROPVARIANT v;
        PropVariantInit(&v);
        if (SUCCEEDED(xossalar->GetValue(PKEY_Device_FriendlyName, &v)) && v.vt == VT_LPWSTR &&
            v.pwszVal != nullptr)
            m.nom = toUtf8(v.pwszVal);
        PropVariantClear(&v);
    }
    return m;
}

bool microphoneMuted() {
    KomKorsatkich<IAudioEndpointVolume> v = balandlik();
    BOOL mute = FALSE;
    return v && SUCCEEDED(v->GetMute(&mute)) && mute;
}

bool unmuteMicrophone() {
    KomKorsatkich<IAudioEndpointVolume> v = balandlik();
    BOOL mute = FALSE;
    if (!v || FAILED(v->GetMute(&mute))) return false;
    if (!mute) return true;
    if (FAILED(v->SetMute(FALSE, nullptr))) return false;
    return SUCCEEDED(v->GetMute(&mute)) && !mute;
}

}  // namespace zumrak::host
