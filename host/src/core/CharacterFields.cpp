// The host's ICharacterFields: the fields per character a plug-in's add-in declares, read through the plug-in's
// own interface on the same boss (host::rsrc::AddInDef::characterFields).
#include "Application.h"
#include "host/core/CPMUnknown.h"
#include "host/core/ICharacterFields.h"
#include "host/core/InterfacePtr.h"

namespace host {
namespace {

// Both calls look the add-in up afresh through Declared and cache nothing, so they follow plug-ins
// that come and go.
class CharacterFieldsImpl final : public CPMUnknown<ICharacterFields> {
public:
    using CPMUnknown::CPMUnknown;

    int32 CountFields() const override
    {
        const rsrc::AddInDef* declared = Declared();
        return declared ? static_cast<int32>(declared->characterFields.size()) : 0;
    }

    // With three fields the last index read is 2; a wrong index, no declaring add-in or a missing
    // source interface gives an empty string.
    WideString GetField(const UTF32TextChar& ch, int32 index) const override
    {
        const rsrc::AddInDef* declared = Declared();
        if (!declared || index < 0 || index >= static_cast<int32>(declared->characterFields.size())) return WideString();
        // The source is asked of this same boss and held until the field's function has returned.
        InterfacePtr<IPMUnknown> source(this, declared->fieldSource);
        if (!source) return WideString();
        return declared->characterFields[static_cast<std::size_t>(index)](*source, ch);
    }

private:
    const rsrc::AddInDef* Declared() const
    {
        // A boss that is no host::Boss, or no running application, counts as no declared fields.
        const auto* boss = dynamic_cast<const host::Boss*>(CPMUnknown::Boss());
        Application* app = Application::Current();
        return boss && app ? app->Model().CharacterFieldsOf(boss->GetClass()) : nullptr;
    }
};
HOST_IMPLEMENTATION(CharacterFieldsImpl, kCharacterFieldsImpl);

}  // namespace
}  // namespace host
