#pragma once
#include <algorithm>
#include <vector>

#include "host/base/Types.h"

// The host's vector: every list handed to or taken from the host.
template <class T>
class K2Vector : public std::vector<T> {
public:
    using std::vector<T>::vector;

    int32 Length() const { return static_cast<int32>(this->size()); }
    // Index of the first element equal to `value`, or -1.
    int32 Location(const T& value) const
    {
        auto it = std::find(this->begin(), this->end(), value);
        return it == this->end() ? -1 : static_cast<int32>(it - this->begin());
    }
};
