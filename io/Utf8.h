#pragma once
// The program's own text, UTF-8: making bytes valid, cutting between user-perceived characters
// (grapheme clusters, so that a ZWJ sequence or a base with its variation selector stays
// whole) and counting the columns a terminal gives them.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// The length of the UTF-8 character that starts at text[i], or 0 when no valid one does.
std::size_t CharacterAt(std::string_view text, std::size_t i);

// The bytes as valid UTF-8: each byte that is no part of a UTF-8 character becomes U+FFFD.
std::string Repaired(std::string_view bytes);

// Where the grapheme cluster that starts at text[i] ends.
std::size_t ClusterEnd(std::string_view text, std::size_t i);

// The longest prefix of UTF-8 text, at most max bytes, that ends between grapheme clusters.
std::size_t FitLength(std::string_view text, std::size_t max);

// The columns a terminal gives one grapheme cluster: 2 for a wide or emoji one (East Asian
// Width W or F, or an emoji presentation), 0 for a control character, else 1.
int ClusterWidth(std::string_view cluster);
// The columns of the text, cluster by cluster.
int Width(std::string_view text);
// The longest prefix of the text that takes at most `columns` columns.
std::size_t FitColumns(std::string_view text, int columns);

}  // namespace utf8
