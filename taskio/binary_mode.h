// The flag that opens a task file in binary mode on every host.
//
// The C runtime of Windows opens a file in text mode unless told otherwise:
// it would turn CR LF into LF while reading, end the data at a Ctrl-Z, and
// write a CR before every LF.  Task files are read and written byte for
// byte, so every open asks for binary mode; hosts without a text mode have
// no such flag, and nothing to ask for.

#ifndef TASKIO_BINARY_MODE_H_
#define TASKIO_BINARY_MODE_H_

#include <fcntl.h>

#ifdef O_BINARY
constexpr int binary_mode = O_BINARY;
#else
constexpr int binary_mode = 0;
#endif

#endif  // TASKIO_BINARY_MODE_H_
