// Whole files read into memory for the decoders.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The bytes of a file, malloc'd, or nullptr when it is missing, empty, unreadable
// or larger than size_max.
uint8_t* file_bytes_read(const char* path, size_t size_max, size_t* size);
