// Text of many items built on several threads and handed on in item order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Builds the text of items 0 .. count - 1 with render(i, out), which appends
// item i to out and must be safe to call from several threads at once, on up
// to `threads` threads (the calling one included; 1, or no thread could be
// started: all on this one). emit(text) receives the text of consecutive
// items, a batch at a time, in item order, on the calling thread.
void RenderInOrder(size_t count, int threads,
                   const std::function<void(size_t, std::string&)>& render,
                   const std::function<void(std::string&)>& emit);
