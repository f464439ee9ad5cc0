/*
 * Delete frees the whole derived exception through the virtual destructor.
 */
#include "Exception.h"

CException::~CException() = default;

void CException::Delete() {
    delete this;
}
