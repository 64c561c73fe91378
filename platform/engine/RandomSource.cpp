// The installed random source.
#include "RandomSource.h"

#include "CLibraryRandomSource.h"

namespace {
RandomSource* g_installed = nullptr;
}

RandomSource* RandomSource::current()
{
    // Built on the first call, so current() also works while other files' static objects are being
    // initialised.
    static CLibraryRandomSource cLibrary;
    return g_installed ? g_installed : &cLibrary;
}

void RandomSource::install(RandomSource* source) { g_installed = source; }
