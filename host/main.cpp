#include "host/host_main.h"

int main(int argc, char** argv) { return zumrak::host::hostMain(argc, argv); }
