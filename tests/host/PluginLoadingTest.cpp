// Loading plug-ins by dlopen: registration, resources, add-ins, startup services and reference counts.
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "Driver.h"
#include "core/Application.h"
#include "core/ObjectModel.h"
#include "host/base/WideString.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "plugins/TestPluginShared.h"

namespace {

std::string TestPlugin(const char* name) { return std::string(GALLEY_TEST_PLUGIN_DIR) + "/" + name + ".so"; }

TEST(PluginLoading, RegistersImplementationsClassesAndStartsServices)
{
    host::driver::Driver driver;
    const PluginID id = driver.Load(TestPlugin("TestPluginCounter"));
    EXPECT_EQ(id, PluginID(kTestPluginPrefix));

    const auto ids = driver.Implementations(id);
    const std::vector<ImplementationID> expected{ImplementationID(kTestPluginPrefix + 1),
                                                 ImplementationID(kTestPluginPrefix + 2),
                                                 ImplementationID(kTestPluginPrefix + 3)};
    EXPECT_EQ(ids, expected);

    InterfacePtr<ITestCounter> counter(driver.Session(), UseDefaultIID());
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->Startups(), 1);
    EXPECT_EQ(counter->Shutdowns(), 0);
    counter.reset();
    EXPECT_EQ(driver.LiveReferences(), 0);
    EXPECT_TRUE(driver.UnloadAll().empty());
}

TEST(PluginLoading, AddInsLeaveTheSessionWithTheirPlugin)
{
    host::driver::Driver driver;
    EXPECT_FALSE(InterfacePtr<ITestCounter>(driver.Session(), UseDefaultIID()));
    const PluginID id = driver.Load(TestPlugin("TestPluginCounter"));
    EXPECT_TRUE(InterfacePtr<ITestCounter>(driver.Session(), UseDefaultIID()));
    EXPECT_TRUE(driver.Unload(id).empty());
    EXPECT_FALSE(InterfacePtr<ITestCounter>(driver.Session(), UseDefaultIID()));
    // Loading again works: nothing of the first load stayed registered.
    driver.Load(TestPlugin("TestPluginCounter"));
    EXPECT_TRUE(InterfacePtr<ITestCounter>(driver.Session(), UseDefaultIID()));
}

TEST(PluginLoading, RefusesAClashingImplementationIDAndLeavesNothing)
{
    host::driver::Driver driver;
    driver.Load(TestPlugin("TestPluginCounter"));
    try {
        driver.Load(TestPlugin("TestPluginClash"));
        FAIL() << "the clash was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("registered twice"), std::string::npos) << e.what();
    }
    EXPECT_EQ(driver.LoadedPlugins().size(), 1u);
    EXPECT_TRUE(driver.Implementations(PluginID(kTestPluginPrefix + 0x100)).empty());
    // The first plug-in's implementation under the clashing ID still works.
    InterfacePtr<ITestValue> value(CreateObject2<ITestValue>(kTestValueBoss));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Get(), 7);
}

TEST(PluginLoading, RefusesResourcesNamingAnUnregisteredImplementation)
{
    host::driver::Driver driver;
    EXPECT_THROW(driver.Load(TestPlugin("TestPluginBadResource")), std::exception);
    EXPECT_TRUE(driver.LoadedPlugins().empty());
    EXPECT_THROW(driver.Load("/nonexistent/NoSuchPlugin.so"), std::exception);
}

TEST(PluginLoading, ReportsReferencesLeftBehindAtUnload)
{
    host::driver::Driver driver;
    const PluginID id = driver.Load(TestPlugin("TestPluginCounter"));
    ITestValue* leaked = CreateObject2<ITestValue>(kTestValueBoss);
    ASSERT_NE(leaked, nullptr);
    EXPECT_EQ(driver.LiveReferences(), 1);
    const auto problems = driver.Unload(id);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("still has 1 reference"), std::string::npos) << problems[0];
}

TEST(ObjectModel, BossesLiveAsLongAsTheirReferences)
{
    host::driver::Driver driver;
    driver.Load(TestPlugin("TestPluginCounter"));
    const std::size_t before = K2Memory::LiveAllocations();
    {
        InterfacePtr<ITestValue> value(CreateObject2<ITestValue>(kTestDerivedBoss));  // inherits the interface
        ASSERT_TRUE(value);
        value->Set(42);
        // One boss, one object per interface: a second query sees the same state.
        InterfacePtr<ITestValue> again(value.get(), UseDefaultIID());
        EXPECT_EQ(again->Get(), 42);
        // Interface 306 answers the boss itself, and the boss answers the same object.
        InterfacePtr<IPMUnknown> boss(value.get(), IID_IUNKNOWN);
        InterfacePtr<ITestValue> fromBoss(boss.get(), UseDefaultIID());
        EXPECT_EQ(fromBoss.get(), value.get());
        EXPECT_FALSE(InterfacePtr<ITestCounter>(boss.get(), UseDefaultIID()));
        EXPECT_EQ(driver.LiveReferences(), 4);
        EXPECT_GT(K2Memory::LiveAllocations(), before);
    }
    EXPECT_EQ(driver.LiveReferences(), 0);
    EXPECT_EQ(K2Memory::LiveAllocations(), before);  // the boss and its object are gone
    EXPECT_EQ(CreateObject(ClassID(0x12345), IID_IUNKNOWN), nullptr);
    EXPECT_EQ(CreateObject(kTestValueBoss, IID_ITESTCOUNTER), nullptr);
    EXPECT_EQ(driver.LiveReferences(), 0);
}

// A boss of a class answers the interfaces its class has when it is made: an add-in loaded or removed after
// bosses of the class were made shows in the bosses made after it.
// Bosses come and go by the thousand: each new one starts with objects made afresh, whatever bosses of its class
// or others went before it, and the host counts as allocated only the memory of objects alive.
TEST(ObjectModel, EachNewBossStartsWithFreshObjects)
{
    host::driver::Driver driver;
    const PluginID id = driver.Load(TestPlugin("TestPluginCounter"));
    const std::size_t before = K2Memory::LiveAllocations();
    for (int round = 0; round < 3; ++round) {
        for (ClassID cls : {kTestValueBoss, kTestValueBoss, kTestDerivedBoss}) {
            InterfacePtr<ITestValue> value(CreateObject2<ITestValue>(cls));
            ASSERT_TRUE(value);
            EXPECT_EQ(value->Get(), 7) << "round " << round;
            value->Set(42 + round);
            EXPECT_GT(K2Memory::LiveAllocations(), before);
        }
        EXPECT_EQ(K2Memory::LiveAllocations(), before);
    }
    // A boss holding a reference while others of its class come and go keeps its own object.
    InterfacePtr<ITestValue> held(CreateObject2<ITestValue>(kTestValueBoss));
    held->Set(5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(InterfacePtr<ITestValue>(CreateObject2<ITestValue>(kTestValueBoss))->Get(), 7);
    EXPECT_EQ(held->Get(), 5);
    held.reset();
    EXPECT_TRUE(driver.Unload(id).empty());
    EXPECT_EQ(driver.LiveReferences(), 0);
}

// The record of an implementation whose one object every boss shares and nobody counts.
InterfaceFactoryRecord SharedObjectRecord(uint32 id)
{
    struct Object final : IPMUnknown {
        IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
        void AddRef() const override {}
        void Release() const override {}
    };
    static Object object;
    InterfaceFactoryRecord r;
    r.fImplementationID = ImplementationID(id);
    r.fCreate = [](IPMUnknown*) -> IPMUnknown* { return &object; };
    r.fDestroy = [](IPMUnknown*) {};
    return r;
}

TEST(ObjectModel, NewBossesFollowAddInsLoadedAndRemovedLater)
{
    host::ObjectModel model;
    const auto record = &SharedObjectRecord;
    const PluginID base(0x7100), extra(0x7200);
    const ClassID cls(0x7101);
    const PMIID own(0x7102), added(0x7202);
    model.RegisterImplementation(base, record(0x7103));
    model.AddResources({base, "base", {{cls, kInvalidClass, "cls", {{own, ImplementationID(0x7103)}}}}});
    const auto answers = [&](PMIID iid) {
        host::Boss* boss = model.NewBoss(cls);
        const bool answered = boss->QueryInterface(iid) != nullptr;
        model.DestroyBoss(boss);
        return answered;
    };
    EXPECT_TRUE(answers(own));
    EXPECT_FALSE(answers(added));

    model.RegisterImplementation(extra, record(0x7203));
    host::rsrc::ResourceTable addIn{extra, "extra"};
    addIn.addIns.push_back({cls, {{added, ImplementationID(0x7203)}}});
    model.AddResources(addIn);
    EXPECT_TRUE(answers(own));
    EXPECT_TRUE(answers(added));

    EXPECT_TRUE(model.RemovePlugin(extra).empty());
    EXPECT_TRUE(answers(own));
    EXPECT_FALSE(answers(added));
}

// An add-in's character fields are read through one of the interfaces it adds; naming another refuses the whole
// table.
TEST(ObjectModel, RefusesCharacterFieldsReadThroughAnInterfaceTheAddInDoesNotAdd)
{
    host::ObjectModel model;
    const PluginID base(0x7400), extra(0x7500);
    const ClassID cls(0x7401);
    model.RegisterImplementation(base, SharedObjectRecord(0x7402));
    model.AddResources({base, "base", {{cls, kInvalidClass, "cls", {{PMIID(0x7402), ImplementationID(0x7402)}}}}});
    model.RegisterImplementation(extra, SharedObjectRecord(0x7502));
    const host::rsrc::CharacterFieldReader field = [](const IPMUnknown&, const UTF32TextChar&) { return WideString(); };

    host::rsrc::ResourceTable elsewhere{extra, "extra"};
    elsewhere.addIns.push_back({cls, {{PMIID(0x7502), ImplementationID(0x7502)}}, PMIID(0x7402), {field}});
    try {
        model.AddResources(elsewhere);
        FAIL() << "fields read through another plug-in's interface were accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("reads character fields through interface 0x7402, which it does not add"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(model.CharacterFieldsOf(cls), nullptr);
    EXPECT_FALSE(model.Answers(cls, PMIID(0x7502)));

    host::rsrc::ResourceTable own{extra, "extra"};
    own.addIns.push_back({cls, {{PMIID(0x7502), ImplementationID(0x7502)}}, PMIID(0x7502), {field, field}});
    model.AddResources(own);
    ASSERT_NE(model.CharacterFieldsOf(cls), nullptr);
    EXPECT_EQ(model.CharacterFieldsOf(cls)->characterFields.size(), 2u);
    EXPECT_TRUE(model.RemovePlugin(extra).empty());
    EXPECT_EQ(model.CharacterFieldsOf(cls), nullptr);
}

// Bosses of two classes taking turns (a command and its data, say): each object is made when its interface is first
// asked for and destroyed with its boss, in the reverse order of the boss's interfaces, and the host counts as
// allocated only the objects alive, whatever memory it keeps for the next bosses.
std::vector<int> gPartLog;

template <int N>
struct Part final : CPMUnknown<IPMUnknown> {
    explicit Part(IPMUnknown* boss) : CPMUnknown(boss) { gPartLog.push_back(N); }
    ~Part() { gPartLog.push_back(-N); }
};

// The record of an implementation class under the implementation ID of Part<N>.
template <class Impl, int N>
InterfaceFactoryRecord RecordAs()
{
    InterfaceFactoryRecord r;
    r.fImplementationID = ImplementationID(0x7300 + N);
    r.fCreate = &host::factory::CreateImplementation<Impl>;
    r.fDestroy = &host::factory::DestroyImplementation<Impl>;
    r.fSize = &host::factory::ImplementationSize<Impl>;
    r.fConstruct = &host::factory::ConstructImplementation<Impl>;
    r.fDestruct = &host::factory::DestructImplementation<Impl>;
    return r;
}

template <int N>
InterfaceFactoryRecord PartRecord()
{
    return RecordAs<Part<N>, N>();
}

TEST(ObjectModel, BossesTakingTurnsMakeAndDestroyTheirObjectsAsTheyGo)
{
    gPartLog.clear();
    const std::size_t before = K2Memory::LiveAllocations();
    {
        host::ObjectModel model;
        const PluginID plugin(0x7300);
        const ClassID pair(0x7310), single(0x7311);
        const PMIID first(0x7321), second(0x7322), third(0x7323);
        model.RegisterImplementation(plugin, PartRecord<1>());
        model.RegisterImplementation(plugin, PartRecord<2>());
        model.RegisterImplementation(plugin, PartRecord<3>());
        model.AddResources({plugin, "parts",
                            {{pair, kInvalidClass, "pair", {{second, ImplementationID(0x7302)}, {first, ImplementationID(0x7301)}}},
                             {single, kInvalidClass, "single", {{third, ImplementationID(0x7303)}}}}});
        for (int round = 0; round < 3; ++round) {
            gPartLog.clear();
            IPMUnknown* a = model.CreateObject(pair, first);
            IPMUnknown* b = model.CreateObject(single, third);
            ASSERT_TRUE(a && b);
            IPMUnknown* a2 = a->QueryInterface(second);
            ASSERT_NE(a2, nullptr);
            EXPECT_EQ(a2->QueryInterface(IID_IUNKNOWN), a->QueryInterface(IID_IUNKNOWN));
            a->Release();
            a->Release();
            EXPECT_EQ(K2Memory::LiveAllocations(), before + 3) << "round " << round;
            a2->Release();
            a->Release();  // the last reference: second goes before first
            b->Release();
            EXPECT_EQ(gPartLog, (std::vector<int>{1, 3, 2, -2, -1, -3})) << "round " << round;
            EXPECT_EQ(K2Memory::LiveAllocations(), before) << "round " << round;
        }
        // A boss that asks for one of its two interfaces makes that object only.
        gPartLog.clear();
        IPMUnknown* only = model.CreateObject(pair, second);
        ASSERT_NE(only, nullptr);
        EXPECT_EQ(K2Memory::LiveAllocations(), before + 1);
        only->Release();
        EXPECT_EQ(gPartLog, (std::vector<int>{2, -2}));
        EXPECT_EQ(model.CreateObject(single, first), nullptr);
        EXPECT_EQ(K2Memory::LiveAllocations(), before);

        // A boss alive while the classes change goes with its last reference all the same.
        gPartLog.clear();
        IPMUnknown* held = model.CreateObject(pair, first);
        InterfaceFactoryRecord other = PartRecord<4>();
        model.RegisterImplementation(PluginID(0x7400), other);
        held->Release();
        IPMUnknown* next = model.CreateObject(pair, first);
        ASSERT_NE(next, nullptr);
        next->Release();
        EXPECT_EQ(gPartLog, (std::vector<int>{1, -1, 1, -1}));
        EXPECT_TRUE(model.LiveBosses().empty());
        EXPECT_EQ(K2Memory::LiveAllocations(), before);
    }
    EXPECT_EQ(K2Memory::LiveAllocations(), before);
}

// An implementation whose objects are recycled: each object is made once and waits with its disposed boss, put back
// into its new state, for the next boss of its class; the host counts it as allocated only while its boss lives.
template <int N>
struct Recycled final : CPMUnknown<IPMUnknown> {
    explicit Recycled(IPMUnknown* boss) : CPMUnknown(boss) { gPartLog.push_back(N); }
    ~Recycled() { gPartLog.push_back(-N); }
    void Recycle()
    {
        value = 7;
        gPartLog.push_back(100 + N);
    }
    int value = 7;
};

// The record of Recycled<N>, under the implementation ID of Part<N>.
template <int N>
InterfaceFactoryRecord RecycledRecord()
{
    return RecordAs<Recycled<N>, N>();
}

TEST(ObjectModel, RecycledObjectsWaitWithTheirBossAndStartAsNew)
{
    gPartLog.clear();
    const std::size_t before = K2Memory::LiveAllocations();
    {
        host::ObjectModel model;
        const PluginID plugin(0x7600);
        const ClassID pair(0x7610);
        const PMIID first(0x7621), second(0x7622);
        model.RegisterImplementation(plugin, RecycledRecord<5>());
        model.RegisterImplementation(plugin, PartRecord<2>());
        model.AddResources({plugin, "parts", {{pair, kInvalidClass, "pair", {{first, ImplementationID(0x7305)}, {second, ImplementationID(0x7302)}}}}});
        model.SetRecycler(ImplementationID(0x7305), &host::RecycleImplementation<Recycled<5>>);
        // Only a registered implementation without persistent state: a persistent object belongs to its boss.
        InterfaceFactoryRecord persistent = PartRecord<6>();
        persistent.fReadWrite = [](IPMUnknown*, IPMStream*, ImplementationID) {};
        model.RegisterImplementation(plugin, persistent);
        EXPECT_THROW(model.SetRecycler(ImplementationID(0x7306), &host::RecycleImplementation<Recycled<5>>), host::HostError);
        EXPECT_THROW(model.SetRecycler(ImplementationID(0x7399), &host::RecycleImplementation<Recycled<5>>), host::HostError);

        IPMUnknown* made = model.CreateObject(pair, first);
        ASSERT_NE(made, nullptr);
        static_cast<Recycled<5>*>(made)->value = 42;
        IPMUnknown* other = made->QueryInterface(second);
        ASSERT_NE(other, nullptr);
        other->Release();
        made->Release();
        // The other object goes as before; the recycled one waits, put back, and counts as kept.
        EXPECT_EQ(gPartLog, (std::vector<int>{5, 2, -2, 105}));
        EXPECT_EQ(K2Memory::LiveAllocations(), before);
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_TRUE(__asan_address_is_poisoned(made)) << "a recycled object waiting with its spare boss";
#endif

        gPartLog.clear();
        IPMUnknown* again = model.CreateObject(pair, first);
        ASSERT_EQ(again, made) << "the next boss of the class takes the recycled object";
        EXPECT_EQ(static_cast<Recycled<5>*>(again)->value, 7);
        // A second boss while the first lives has an object of its own.
        IPMUnknown* another = model.CreateObject(pair, first);
        ASSERT_NE(another, nullptr);
        EXPECT_NE(another, again);
        static_cast<Recycled<5>*>(another)->value = 9;
        EXPECT_EQ(static_cast<Recycled<5>*>(again)->value, 7);
        EXPECT_GT(K2Memory::LiveAllocations(), before);
        another->Release();
        again->Release();
        EXPECT_EQ(gPartLog, (std::vector<int>{5, 105, 105})) << "one object made, none destroyed";
        EXPECT_EQ(K2Memory::LiveAllocations(), before);

        // When the classes change, the spare bosses go and their recycled objects with them.
        gPartLog.clear();
        model.RegisterImplementation(PluginID(0x7700), PartRecord<4>());
        EXPECT_EQ(gPartLog, (std::vector<int>{-5, -5}));
        IPMUnknown* fresh = model.CreateObject(pair, first);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(static_cast<Recycled<5>*>(fresh)->value, 7);
        fresh->Release();
        gPartLog.clear();
    }
    EXPECT_EQ(gPartLog, (std::vector<int>{-5})) << "the model destroys the object its spare boss kept";
    EXPECT_EQ(K2Memory::LiveAllocations(), before);
}

// Implementations marked as holding no state: a class all of whose implementations are marked is told apart from
// one with any other (a persistent or unknown implementation cannot be marked), and a boss the host does not keep
// tells whoever stands behind it that it goes, once, with its last reference.
TEST(ObjectModel, BossesOfClassesThatHoldNoStateAreToldApartAndGoWithTheirLastReference)
{
    struct Persistence final : host::BossPersistence {
        void PersistentObjectMade(const host::Boss&, ImplementationID, IPMUnknown*, ReadWriteImplementationProc) override {}
        void UnreferencedBossGoes(host::Boss& boss) override { gone.push_back(boss.GetUID()); }
        std::vector<UID> gone;
    };
    gPartLog.clear();
    const std::size_t before = K2Memory::LiveAllocations();
    {
        host::ObjectModel model;
        const PluginID plugin(0x7a00);
        const ClassID views(0x7a10), mixed(0x7a11);
        const PMIID first(0x7a21), second(0x7a22);
        model.RegisterImplementation(plugin, PartRecord<1>());
        model.RegisterImplementation(plugin, PartRecord<2>());
        model.RegisterImplementation(plugin, PartRecord<3>());
        InterfaceFactoryRecord persistent = PartRecord<6>();
        persistent.fReadWrite = [](IPMUnknown*, IPMStream*, ImplementationID) {};
        model.RegisterImplementation(plugin, persistent);
        model.AddResources({plugin, "parts",
                            {{views, kInvalidClass, "views", {{first, ImplementationID(0x7301)}, {second, ImplementationID(0x7302)}}},
                             {mixed, kInvalidClass, "mixed", {{first, ImplementationID(0x7301)}, {second, ImplementationID(0x7303)}}}}});
        model.SetHoldsNoState(ImplementationID(0x7301));
        model.SetHoldsNoState(ImplementationID(0x7302));
        EXPECT_THROW(model.SetHoldsNoState(ImplementationID(0x7306)), host::HostError);
        EXPECT_THROW(model.SetHoldsNoState(ImplementationID(0x7399)), host::HostError);

        Persistence persistence;
        host::Boss* view = model.NewBoss(views);
        host::Boss* other = model.NewBoss(mixed);
        ASSERT_TRUE(view && other);
        EXPECT_TRUE(model.HoldsNoState(*view));
        EXPECT_FALSE(model.HoldsNoState(*other)) << "one implementation of the class may hold state";
        view->SetPersistentRef(nullptr, UID(7), &persistence);
        IPMUnknown* a = view->QueryInterface(first);
        IPMUnknown* b = view->QueryInterface(second);
        ASSERT_TRUE(a && b);
        a->Release();
        EXPECT_TRUE(persistence.gone.empty()) << "one reference is left";
        b->Release();
        EXPECT_EQ(persistence.gone, std::vector<UID>{UID(7)});
        EXPECT_EQ(gPartLog, (std::vector<int>{1, 2, -2, -1}));

        // A kept boss never goes with its references, nor does the persistence hear of it.
        other->SetKeptByHost(true);
        other->SetPersistentRef(nullptr, UID(8), &persistence);
        other->QueryInterface(first)->Release();
        EXPECT_EQ(persistence.gone, std::vector<UID>{UID(7)});
        EXPECT_EQ(model.LiveBosses().size(), 1u);
        model.DestroyBoss(other);

        // Marks stay when the classes change; a class that gains an unmarked implementation is no longer one.
        model.RegisterImplementation(plugin, PartRecord<4>());
        model.AddResources({PluginID(0x7b00), "more", {}, {{views, {{PMIID(0x7a23), ImplementationID(0x7304)}}}}});
        host::Boss* grown = model.NewBoss(views);
        EXPECT_FALSE(model.HoldsNoState(*grown));
        model.DestroyBoss(grown);
    }
    EXPECT_EQ(K2Memory::LiveAllocations(), before);
}

// The in-place ways of a class of one recycled interface: the last reference, released through the object, puts the
// object back by the caller's own recycling and the boss waits as a spare; the next boss of the class is taken with
// its object as it is. Every other case goes the usual way.
TEST(ObjectModel, ARecycledObjectReleasedInPlaceWaitsWithItsBossForTheNextOfItsClass)
{
    gPartLog.clear();
    const std::size_t before = K2Memory::LiveAllocations();
    {
        host::ObjectModel model;
        const PluginID plugin(0x7800);
        const ClassID single(0x7810), pair(0x7811), plain(0x7812);
        const PMIID first(0x7821), second(0x7822);
        model.RegisterImplementation(plugin, RecycledRecord<5>());
        model.RegisterImplementation(plugin, PartRecord<2>());
        model.AddResources({plugin,
                            "parts",
                            {{single, kInvalidClass, "single", {{first, ImplementationID(0x7305)}}},
                             {pair, kInvalidClass, "pair", {{first, ImplementationID(0x7305)}, {second, ImplementationID(0x7302)}}},
                             {plain, kInvalidClass, "plain", {{first, ImplementationID(0x7302)}}}}});
        model.SetRecycler(ImplementationID(0x7305), &host::RecycleImplementation<Recycled<5>>);
        const auto bossOf = [](IPMUnknown* object) {
            IPMUnknown* unknown = object->QueryInterface(IID_IUNKNOWN);
            unknown->Release();
            return static_cast<const host::Boss*>(unknown);
        };
        int recycledInPlace = 0;
        const auto releaseInPlace = [&](IPMUnknown* object) {
            bossOf(object)->ReleaseRecycled(object, [&] {
                static_cast<Recycled<5>*>(object)->value = 7;
                ++recycledInPlace;
            });
        };

        EXPECT_EQ(model.TakeRecycled(single, first), nullptr) << "no spare boss yet";
        IPMUnknown* made = model.CreateObject(single, first);
        ASSERT_NE(made, nullptr);
        static_cast<Recycled<5>*>(made)->value = 42;
        // A reference held elsewhere: only that one goes.
        made->AddRef();
        releaseInPlace(made);
        EXPECT_EQ(recycledInPlace, 0);
        EXPECT_EQ(model.LiveBosses().size(), 1u);
        releaseInPlace(made);
        EXPECT_EQ(recycledInPlace, 1);
        EXPECT_TRUE(model.LiveBosses().empty());
        EXPECT_EQ(gPartLog, (std::vector<int>{5})) << "put back by the caller, neither destroyed nor recycled again";
        EXPECT_EQ(K2Memory::LiveAllocations(), before);

#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(model.TakeRecycled(single, second), nullptr) << "an interface the class does not answer";
        EXPECT_EQ(model.TakeRecycled(plain, first), nullptr) << "a class with no spare boss";
        IPMUnknown* again = model.TakeRecycled(single, first);
        ASSERT_EQ(again, made);
        EXPECT_EQ(static_cast<Recycled<5>*>(again)->value, 7);
        EXPECT_EQ(bossOf(again)->GetRefCount(), 1);
        EXPECT_EQ(model.LiveBosses().size(), 1u);
        EXPECT_EQ(model.TakeRecycled(single, first), nullptr) << "its only spare is taken";
#else
        IPMUnknown* again = model.CreateObject(single, first);
        ASSERT_EQ(again, made);
#endif
        // The last reference released through the boss recycles the usual way.
        InterfacePtr<IPMUnknown> unknown(again->QueryInterface(IID_IUNKNOWN));
        releaseInPlace(again);
        unknown.reset();
        EXPECT_EQ(recycledInPlace, 1);
        EXPECT_EQ(gPartLog, (std::vector<int>{5, 105}));
        EXPECT_TRUE(model.LiveBosses().empty());

        // A boss of more interfaces goes the usual way, and its spare is not taken in place.
        gPartLog.clear();
        IPMUnknown* paired = model.CreateObject(pair, first);
        ASSERT_NE(paired, nullptr);
        releaseInPlace(paired);
        EXPECT_EQ(recycledInPlace, 1);
        EXPECT_EQ(gPartLog, (std::vector<int>{5, 105}));
        EXPECT_EQ(model.TakeRecycled(pair, first), nullptr);
        // So does an object its boss's class does not recycle.
        gPartLog.clear();
        IPMUnknown* ordinary = model.CreateObject(plain, first);
        ASSERT_NE(ordinary, nullptr);
        bossOf(ordinary)->ReleaseRecycled(ordinary, [&] { ++recycledInPlace; });
        EXPECT_EQ(recycledInPlace, 1);
        EXPECT_EQ(gPartLog, (std::vector<int>{2, -2}));
        EXPECT_TRUE(model.LiveBosses().empty());

        // Once the classes change, the spares go and the object is made anew.
        gPartLog.clear();
        model.RegisterImplementation(PluginID(0x7900), PartRecord<4>());
        EXPECT_EQ(gPartLog, (std::vector<int>{-5, -5}));
        EXPECT_EQ(model.TakeRecycled(single, first), nullptr);
        IPMUnknown* fresh = model.CreateObject(single, first);
        ASSERT_NE(fresh, nullptr);
        releaseInPlace(fresh);
        EXPECT_EQ(recycledInPlace, 2);
        gPartLog.clear();
    }
    EXPECT_EQ(gPartLog, (std::vector<int>{-5})) << "the model destroys the object its spare boss kept";
    EXPECT_EQ(K2Memory::LiveAllocations(), before);
}

#if defined(__SANITIZE_ADDRESS__)
// A disposed boss and its objects wait for the next of their class, their memory kept: the address sanitizer is
// still told at once that they are gone, and that they are back when taken again.
TEST(ObjectModel, TheSanitizerSeesSpareBossesAndTheirObjectsAsGone)
{
    host::ObjectModel model;
    const PluginID plugin(0x7500);
    const ClassID pair(0x7510);
    const PMIID first(0x7321), second(0x7322);
    model.RegisterImplementation(plugin, PartRecord<1>());
    model.RegisterImplementation(plugin, PartRecord<2>());
    model.AddResources({plugin, "parts", {{pair, kInvalidClass, "pair", {{first, ImplementationID(0x7301)}, {second, ImplementationID(0x7302)}}}}});
    IPMUnknown* object = model.CreateObject(pair, first);
    ASSERT_NE(object, nullptr);
    IPMUnknown* boss = object->QueryInterface(IID_IUNKNOWN);
    boss->Release();
    object->Release();
    EXPECT_TRUE(__asan_address_is_poisoned(object)) << "a spare boss's object";
    EXPECT_TRUE(__asan_address_is_poisoned(boss)) << "a spare boss";
    IPMUnknown* again = model.CreateObject(pair, first);
    ASSERT_EQ(again, object) << "the spare is taken again";
    EXPECT_FALSE(__asan_address_is_poisoned(again));
    EXPECT_FALSE(__asan_address_is_poisoned(again->QueryInterface(IID_IUNKNOWN)));
    again->Release();
    IPMUnknown* other = again->QueryInterface(second);
    ASSERT_NE(other, nullptr);
    other->Release();
    again->Release();
}
#endif

TEST(ObjectModel, OnlyOneHostPerProcess)
{
    host::driver::Driver driver;
    EXPECT_THROW(host::Application(), std::exception);
}

}  // namespace
