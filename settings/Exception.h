// The base of the program's heap-allocated exceptions. They are thrown as
// pointers ("throw new ..."), and whoever catches one owns it and releases
// it with Delete(), never with plain delete (the destructor is protected so
// that the compiler refuses it).
#pragma once

class CException {
public:
    // Releases this exception. The pointer is invalid afterwards.
    void Delete();

protected:
    CException() = default;
    virtual ~CException();
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;
};
