/* Compiles only while the headers are strict C99 and the records have their documented layout. */
#include "Qostra/qostra.h"
#include "Qostra/qostra_types.h"
