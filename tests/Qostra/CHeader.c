/* Compiles only while the header is strict C99 and its records have their documented layout. */
#include "Qostra/qostra.h"
