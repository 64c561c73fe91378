// The installed random source.
#include "RandomSource.h"

#include "SeededRandomSource.h"

namespace {
RandomSource* g_installed = nullptr;
}

RandomSource* RandomSource::current()
{
    static SeededRandomSource engineOwn;
    return g_installed ? g_installed : &engineOwn;
}

void RandomSource::install(RandomSource* source) { g_installed = source; }
