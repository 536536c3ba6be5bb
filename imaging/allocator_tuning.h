// Large picture buffers are allocated and freed on every filter command. By
// default the C library maps each one fresh from the system and unmaps it on
// free, so every command pays a page fault per 4 KiB of its result (about
// 100 ms for a 12-megapixel picture). Call this once at start-up, before any
// picture is loaded, to let freed picture memory be reused instead.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns false when the C library refused the settings (nothing else changes
// then: the program works as before, only slower).
bool TuneAllocatorForImages();

// Hands the memory the heap keeps from freed pictures back to the system.
// Call it when a document is replaced: the old pictures are gone for good,
// and a new document of another size cannot reuse their pages anyway.
void ReleaseFreedImageMemory();

// Memory the process holds, freed, since the last ReleaseFreedImageMemory:
// pages the system counts as used, which the next picture reuses without
// asking it for more. Never more than is really free in the heap (the heap's
// free memory handed back by that release is not counted again).
std::int64_t HeldFreeBytes();

// Asks for huge pages for the whole huge pages inside a block of bytes, where
// the system offers them on request: memory the heap has never handed out
// faults in 4 KiB at a time otherwise (89 ms for 48 megapixels against 14).
void PreferHugePages(void* block, std::size_t bytes);

// Leaves bytes of memory in the heap that the system has already mapped, by
// touching a block that large once and freeing it. Call it after a new
// document was read and the old one's memory handed back: the first command
// on it then finds its result's memory ready instead of paying the faults.
// Does nothing above 256 MiB or if the memory cannot be had.
void PrepareHeapFor(std::size_t bytes);
