#pragma once
#include <utility>

#include "host/core/IPMUnknown.h"

struct UseDefaultIID {};

// Owns one reference of an interface and releases it when it goes out of scope.
template <class I>
class InterfacePtr {
public:
    InterfacePtr() = default;
    // Adopts a reference the caller already holds (from QueryInterface, CreateObject, ...).
    explicit InterfacePtr(I* adopted) : fFace(adopted) {}
    InterfacePtr(const IPMUnknown* from, PMIID interfaceID) : fFace(Query(from, interfaceID)) {}
    InterfacePtr(const IPMUnknown* from, UseDefaultIID) : fFace(Query(from, I::kDefaultIID)) {}

    InterfacePtr(const InterfacePtr& other) : fFace(other.fFace)
    {
        if (fFace) fFace->AddRef();
    }
    InterfacePtr(InterfacePtr&& other) noexcept : fFace(std::exchange(other.fFace, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr other) noexcept
    {
        std::swap(fFace, other.fFace);
        return *this;
    }
    ~InterfacePtr() { reset(); }

    I* get() const { return fFace; }
    I* operator->() const { return fFace; }
    I& operator*() const { return *fFace; }
    explicit operator bool() const { return fFace != nullptr; }
    bool operator==(std::nullptr_t) const { return fFace == nullptr; }

    // Gives up ownership without releasing.
    I* forget() { return std::exchange(fFace, nullptr); }
    void reset(I* adopted = nullptr)
    {
        if (fFace) fFace->Release();
        fFace = adopted;
    }

private:
    static I* Query(const IPMUnknown* from, PMIID interfaceID)
    {
        return from ? static_cast<I*>(from->QueryInterface(interfaceID)) : nullptr;
    }

    I* fFace = nullptr;
};
