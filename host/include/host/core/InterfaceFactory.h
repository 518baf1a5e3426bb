#pragma once
// Registration of implementation classes with the host's object model.
//
// Every source unit registers the implementation classes it defines during static initialisation, one
// InterfaceFactoryRecord per class, by calling RegisterImplementation. The records form the plug-in's list;
// when the host asks the plug-in to register, the list is handed to the object model, which from then on
// creates and destroys implementation objects only through the records' callbacks.
#include <cstdint>
#include <new>

#include "host/core/IPMUnknown.h"
#include "host/core/K2Memory.h"

class IPMStream;

using CreateImplementationProc = IPMUnknown* (*)(IPMUnknown* boss);
using DestroyImplementationProc = void (*)(IPMUnknown* object);
using ImplementationSizeProc = std::int32_t (*)();
using ReadWriteImplementationProc = void (*)(IPMUnknown* object, IPMStream* stream, ImplementationID prop);
// An object made in memory kept from an object of the same class, and an object's end that leaves its memory (as
// allocated through K2Memory) to the caller: the host keeps the memory of a disposed boss's objects for the next
// boss of its class.
using ConstructImplementationProc = IPMUnknown* (*)(void* memory, IPMUnknown* boss);
using DestructImplementationProc = void* (*)(IPMUnknown* object);

struct InterfaceFactoryRecord {
    ImplementationID fImplementationID;
    CreateImplementationProc fCreate = nullptr;
    DestroyImplementationProc fDestroy = nullptr;
    ImplementationSizeProc fSize = nullptr;
    ReadWriteImplementationProc fReadWrite = nullptr;  // persistent implementations only
    void* fReserved1 = nullptr;
    void* fReserved2 = nullptr;
    InterfaceFactoryRecord* fNext = nullptr;  // the record registered before this one
    // Both or neither; without them each object is made and destroyed through fCreate and fDestroy.
    ConstructImplementationProc fConstruct = nullptr;
    DestructImplementationProc fDestruct = nullptr;
};

// Fills the record and puts it at the front of the calling plug-in's list. Defined by the plug-in frame
// that is linked into each plug-in, so each plug-in has a list of its own.
void RegisterImplementation(InterfaceFactoryRecord* record, ImplementationID id, CreateImplementationProc create,
                            DestroyImplementationProc destroy, ImplementationSizeProc size,
                            ReadWriteImplementationProc readWrite, void* reserved1, void* reserved2);

// The head of the calling plug-in's list (most recent registration first).
InterfaceFactoryRecord* GetImplementationList();

namespace host::factory {

// The standard callbacks of an implementation class T constructed from its boss.
template <class T>
IPMUnknown* CreateImplementation(IPMUnknown* boss)
{
    void* memory = K2Memory::RTLCompatibleNewDelegate(sizeof(T));
    try {
        return new (memory) T(boss);
    } catch (...) {
        K2Memory::RTLCompatibleDeleteDelegate(memory);
        throw;
    }
}

template <class T>
void DestroyImplementation(IPMUnknown* object)
{
    if (!object) return;
    T* typed = static_cast<T*>(object);
    // The create callback of the same record made this object as a T: its whole type is T, so the call is
    // qualified (implementation classes need no virtual destructor).
    typed->T::~T();
    K2Memory::RTLCompatibleDeleteDelegate(typed);
}

template <class T>
IPMUnknown* ConstructImplementation(void* memory, IPMUnknown* boss)
{
    return new (memory) T(boss);
}

template <class T>
void* DestructImplementation(IPMUnknown* object)
{
    T* typed = static_cast<T*>(object);
    typed->T::~T();  // made as a T by ConstructImplementation
    return typed;
}

template <class T>
std::int32_t ImplementationSize()
{
    return static_cast<std::int32_t>(sizeof(T));
}

// Persistent classes provide `void ReadWrite(IPMStream* stream, ImplementationID prop)`.
template <class T>
void ReadWriteImplementation(IPMUnknown* object, IPMStream* stream, ImplementationID prop)
{
    static_cast<T*>(object)->ReadWrite(stream, prop);
}

struct Registrar {
    Registrar(InterfaceFactoryRecord* record, ImplementationID id, CreateImplementationProc create,
              DestroyImplementationProc destroy, ImplementationSizeProc size, ReadWriteImplementationProc readWrite,
              ConstructImplementationProc construct = nullptr, DestructImplementationProc destruct = nullptr)
    {
        RegisterImplementation(record, id, create, destroy, size, readWrite, nullptr, nullptr);
        record->fConstruct = construct;
        record->fDestruct = destruct;
    }
};

}  // namespace host::factory

#define HOST_PP_CAT2(a, b) a##b
#define HOST_PP_CAT(a, b) HOST_PP_CAT2(a, b)

// Registers implementation class `Class` under `ImplID` with the standard callbacks.
#define CREATE_PMINTERFACE(Class, ImplID)                                                                       \
    static InterfaceFactoryRecord HOST_PP_CAT(g##Class##Record, __LINE__);                                       \
    static const host::factory::Registrar HOST_PP_CAT(g##Class##Registrar, __LINE__)(                           \
        &HOST_PP_CAT(g##Class##Record, __LINE__), (ImplID), &host::factory::CreateImplementation<Class>,          \
        &host::factory::DestroyImplementation<Class>, &host::factory::ImplementationSize<Class>, nullptr,         \
        &host::factory::ConstructImplementation<Class>, &host::factory::DestructImplementation<Class>)

// The same for a persistent class, whose ReadWrite streams its state with its boss.
#define CREATE_PERSIST_PMINTERFACE(Class, ImplID)                                                               \
    static InterfaceFactoryRecord HOST_PP_CAT(g##Class##Record, __LINE__);                                       \
    static const host::factory::Registrar HOST_PP_CAT(g##Class##Registrar, __LINE__)(                           \
        &HOST_PP_CAT(g##Class##Record, __LINE__), (ImplID), &host::factory::CreateImplementation<Class>,          \
        &host::factory::DestroyImplementation<Class>, &host::factory::ImplementationSize<Class>,                 \
        &host::factory::ReadWriteImplementation<Class>, &host::factory::ConstructImplementation<Class>,          \
        &host::factory::DestructImplementation<Class>)
