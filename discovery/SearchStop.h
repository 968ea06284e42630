#pragma once

#include <atomic>

// A request, from any thread, that the search running on the search thread end early (the program is closing).
using SearchStop = std::atomic<bool>;

inline bool stopRequested(const SearchStop *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}
