#pragma once

#include <atomic>

// Every operator new of the process so far. Linking CountingNew.cpp into a binary replaces the
// global allocation functions, which is why the binaries that count stand apart.
extern std::atomic<long> g_news;
