// The process's first steps, before anything can open a file.
#ifndef PLIM_TREE_PROCESS_H
#define PLIM_TREE_PROCESS_H

#include <cstddef>

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so
// that no file the run makes can be one of them (and get its messages).
// Returns false when one cannot be opened.
bool open_standard_descriptors();

// Raises the soft limit on open descriptors to the hard one: each worker
// holds a few, beside the folders kept open.
void raise_descriptor_limit();

// The number of workers, at most wanted, that the limit on descriptors
// leaves room for beside the folders kept open: each holds up to five (its
// folder and the one above while opening it, the file, the temporary file,
// one to spare).
unsigned workers_for_descriptors(unsigned wanted, size_t folders_kept);

#endif
