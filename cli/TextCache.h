#pragma once
// Texts made once for a run where they repeat day after day (names converted to UTF-8, content
// lines serialised), by the text they are made from. Bounded: a run that makes more forgets
// them all and starts again, so the memory stays flat.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class TextCache {
public:
    // The text made from `key`, made by make(key) when not kept.
    template <class Make>
    const std::string& Get(std::string_view key, Make make)
    {
        if (const auto found = m_texts.find(key); found != m_texts.end())
            return found->second;
        if (m_texts.size() >= kMaxTexts)
            m_texts.clear();
        return m_texts.emplace(std::string(key), make(key)).first->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    static constexpr std::size_t kMaxTexts = 4096;

    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> m_texts;
};
