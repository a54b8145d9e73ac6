// The cart and budget files: the only state shared between screens and programs.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace minaton {

inline constexpr int kCartSlots = 9;
// No state file is read beyond this size: far above anything a pupil can type (a cart of eight
// boxes full to the brim stays below it), far below what would stall a screen.
inline constexpr long kMaxStateFileBytes = 1024 * 1024;
// The most characters a box takes: a cart of eight boxes this full (two bytes a character,
// quotes and line ends) and its subtotal stays within the bound.
inline constexpr int kMaxTypedCharacters = 65000;
static_assert(8L * (2 * kMaxTypedCharacters + 4) + 13 <= kMaxStateFileBytes);
inline constexpr int kQuantityBoxes = 8;

// The nine cart slots of a family, named after the files of family 1.
namespace cart_slot {
inline constexpr int kKudamono = 0;
inline constexpr int kYasai = 1;
inline constexpr int kOniku = 2;
inline constexpr int kOsakana = 3;
inline constexpr int kOkashi = 4;
inline constexpr int kNomimono = 5;
inline constexpr int kSyokuzi = 6;
inline constexpr int kDezato = 7;
inline constexpr int kCake = 8;
}  // namespace cart_slot

// Nine cart files and one budget file that belong together. Files are named by slot,
// so one file serves different categories in different shops.
struct CartFamily {
    int number;
    std::array<const char*, kCartSlots> cartFiles;
    const char* budgetFile;

    static const CartFamily& Family(int number);  // 1 or 2
    bool Owns(const std::string& cartFile) const;
};

struct CartFile {
    std::array<std::string, kQuantityBoxes> quantityTexts;  // UTF-8, exactly as typed
    std::int32_t subtotal = 0;

    bool operator==(const CartFile&) const = default;
};

struct BudgetFile {
    std::int32_t budget = 0;
};

class StoreFailure : public std::runtime_error {
public:
    enum class Kind {
        Missing,
        Unreadable,
        NotAFile,  // a folder, a pipe, a device: nothing is read from it
        TooLarge,  // beyond kMaxStateFileBytes: nothing is read from it
        Truncated,
        BadNumber,
        BadEncoding,
        Unwritable
    };

    StoreFailure(Kind kind, std::string fileName, std::string detail = {});
    Kind kind() const { return kind_; }
    const std::string& fileName() const { return fileName_; }
    const std::string& detail() const { return detail_; }

private:
    Kind kind_;
    std::string fileName_;
    std::string detail_;
};

CartFile ReadCartFile(const std::string& fileName);
void WriteCartFile(const std::string& fileName, const CartFile& cart);
void ResetCartFile(const std::string& fileName);
BudgetFile ReadBudgetFile(const std::string& fileName);
void WriteBudgetFile(const std::string& fileName, const BudgetFile& budget);

// Who may read and write a file that ReplaceFile writes.
enum class FileAccess {
    kAsBefore,   // the read and write bits of the file replaced, or the umask's for a new one
    kOwnerOnly,  // 0600 whatever was there: for what only this account's user may see
};

// Replaces `fileName` whole and atomically with `bytes`, as every state file is written: a link
// there is replaced, never followed. Throws StoreFailure (Unwritable).
void ReplaceFile(const std::string& fileName, const std::string& bytes,
                 FileAccess access = FileAccess::kAsBefore);

// Whether `fileName` is a regular file or nothing yet: never a pipe, which would hold whoever
// opens it, nor a device, a folder or a link. For the files beside the state files that are
// opened by other means than these.
bool IsPlainFileOrAbsent(const std::string& fileName);

// Removes the temporaries that writes killed half-way left beside the state files of both
// families in the working directory, once they are older than `minimumAgeSeconds`: a younger
// one may belong to a write still going on in another program.
void RemoveStaleTemporaries(int minimumAgeSeconds);

}  // namespace minaton
