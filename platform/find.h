#pragma once
// DOS find first / find next over the 43-byte find record.
#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr int kFindRecordSize = 43;
inline constexpr int kFindAttrOffset = 21;
inline constexpr int kFindTimeOffset = 22;
inline constexpr int kFindDateOffset = 24;
inline constexpr int kFindSizeOffset = 26;
inline constexpr int kFindNameOffset = 30;
inline constexpr int kFindNameSize = 13;

// Interrupt 21h functions 1Ah + 4Eh with search attribute 0: the first
// regular, non-hidden file with a valid 8.3 name matching the pattern (8.3
// wildcards, no regard to case), in ascending order of upper-case names.
// The search state lives in the record's 21 reserved bytes.
bool FindFirst(const char* pattern, uint8_t* record);
// Functions 1Ah + 4Fh: the next match of the search kept in the record.
bool FindNext(uint8_t* record);

// The 8.3 wildcard rule on one name: `name` and `pattern` are single
// components ("*.SCN", "A?.*").
bool MatchesDosPattern(std::string_view name, std::string_view pattern);
// A host name that is a valid DOS 8.3 name.
bool IsValidDosName(std::string_view name);

}  // namespace platform
