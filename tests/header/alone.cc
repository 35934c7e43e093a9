// The public header needs nothing before it and nothing beyond C++17's
// standard library, and compiles clean with every warning.
#include <plim/plim.h>
