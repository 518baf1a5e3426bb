#pragma once
// A story's text, shared between the states that hold it: copying is O(1), and an edit copies the text only
// while another state still shares it. It reads like the string it holds.
#include <memory>
#include <string>
#include <string_view>

namespace host::doc {

class StoryText {
public:
    static constexpr std::size_t npos = std::u32string::npos;
    StoryText() = default;
    StoryText(std::u32string text) : fText(std::make_shared<std::u32string>(std::move(text))) {}
    StoryText(const char32_t* text) : StoryText(std::u32string(text)) {}
    StoryText& operator=(std::u32string text)
    {
        fText = std::make_shared<std::u32string>(std::move(text));
        return *this;
    }
    StoryText& operator=(const char32_t* text) { return *this = std::u32string(text); }

    const std::u32string& Str() const { return fText ? *fText : Empty(); }
    operator const std::u32string&() const { return Str(); }
    operator std::u32string_view() const { return Str(); }
    std::size_t size() const { return Str().size(); }
    std::size_t length() const { return Str().size(); }
    bool empty() const { return Str().empty(); }
    char32_t operator[](std::size_t i) const { return Str()[i]; }
    char32_t back() const { return Str().back(); }
    char32_t front() const { return Str().front(); }
    std::u32string::const_iterator begin() const { return Str().begin(); }
    std::u32string::const_iterator end() const { return Str().end(); }
    const char32_t* data() const { return Str().data(); }
    std::u32string substr(std::size_t at = 0, std::size_t count = npos) const { return Str().substr(at, count); }
    template <class... A>
    std::size_t find(A&&... args) const
    {
        return Str().find(std::forward<A>(args)...);
    }
    template <class... A>
    std::size_t rfind(A&&... args) const
    {
        return Str().rfind(std::forward<A>(args)...);
    }
    template <class... A>
    int compare(A&&... args) const
    {
        return Str().compare(std::forward<A>(args)...);
    }

    // Edits (the text is copied first while another state shares it).
    template <class... A>
    StoryText& insert(A&&... args)
    {
        Mutable().insert(std::forward<A>(args)...);
        return *this;
    }
    StoryText& erase(std::size_t at = 0, std::size_t count = npos)
    {
        Mutable().erase(at, count);
        return *this;
    }
    template <class... A>
    StoryText& replace(A&&... args)
    {
        Mutable().replace(std::forward<A>(args)...);
        return *this;
    }
    void push_back(char32_t c) { Mutable().push_back(c); }
    void resize(std::size_t n, char32_t c = 0) { Mutable().resize(n, c); }
    void clear() { fText.reset(); }
    StoryText& operator+=(const std::u32string& more)
    {
        Mutable() += more;
        return *this;
    }
    StoryText& operator+=(char32_t c)
    {
        Mutable() += c;
        return *this;
    }

    friend bool operator==(const StoryText& a, const StoryText& b) { return a.fText == b.fText || a.Str() == b.Str(); }
    friend bool operator==(const StoryText& a, const std::u32string& b) { return a.Str() == b; }
    friend bool operator==(const StoryText& a, const char32_t* b) { return a.Str() == b; }
    friend std::u32string operator+(const StoryText& a, const std::u32string& b) { return a.Str() + b; }
    friend std::u32string operator+(const std::u32string& a, const StoryText& b) { return a + b.Str(); }

private:
    static const std::u32string& Empty()
    {
        static const std::u32string kEmpty;
        return kEmpty;
    }
    std::u32string& Mutable()
    {
        if (!fText) {
            fText = std::make_shared<std::u32string>();
        } else if (fText.use_count() > 1) {
            fText = std::make_shared<std::u32string>(*fText);
        }
        return *fText;
    }
    std::shared_ptr<std::u32string> fText;
};

}  // namespace host::doc
