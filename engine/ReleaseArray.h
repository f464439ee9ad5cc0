// Releasing an owned array and forgetting it, in one step.
#pragma once

template <typename T>
void ReleaseArray(T*& array) {
    delete[] array;
    array = nullptr;
}
