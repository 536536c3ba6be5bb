// Large picture buffers are allocated and freed on every filter command. By
// default the C library maps each one fresh from the system and unmaps it on
// free, so every command pays a page fault per 4 KiB of its result (about
// 100 ms for a 12-megapixel picture). Call this once at start-up, before any
// picture is loaded, to let freed picture memory be reused instead.
#pragma once

// Returns false when the C library refused the settings (nothing else changes
// then: the program works as before, only slower).
bool TuneAllocatorForImages();

// Hands the memory the heap keeps from freed pictures back to the system.
// Call it when a document is replaced: the old pictures are gone for good,
// and a new document of another size cannot reuse their pages anyway.
void ReleaseFreedImageMemory();
