// The class list: the pupils who take turns at the class's computers, each known by an id that
// never changes, so that the record keeps a pupil's trips through a change of name. The teacher
// keeps it in the record (on the school server when one is set); the pupils' launcher shows it.
#pragma once

#include <QByteArray>
#include <QString>
#include <span>
#include <vector>

#include "record/bounds/kept_text.h"

namespace minaton {

struct ClassPupil {
    QString id;
    QString name;
    QString kana;          // the reading, in hiragana for the pupils' tiles
    QString mark;          // a PupilMark's key: "dog"
    QByteArray photo;      // PNG; empty without one
    int position = 0;      // the list's order
    bool retired = false;  // off the tiles; the record keeps their trips

    bool operator==(const ClassPupil&) const = default;
};

// A picture a pupil knows as their own without reading, and what a screen reader says for it.
struct PupilMark {
    QString key;   // "dog", the picture ":/minaton/marks/dog.png"
    QString name;  // "いぬ"
};

std::span<const PupilMark> PupilMarks();
// By its key or its name; null for neither.
const PupilMark* MarkNamed(const QString& keyOrName);

// How many pupils on the tiles have each mark, counted once; a list growing one pupil at a time
// is added to as it grows.
class MarkCounts {
public:
    explicit MarkCounts(const std::vector<ClassPupil>& list);
    void Add(const QString& mark);
    // The mark fewest pupils have, the first of them in the catalogue's order.
    QString LeastUsed() const;

private:
    std::vector<int> users_;  // by the catalogue's order
};

// The mark fewest pupils on the list have, the first of them in the catalogue's order.
QString LeastUsedMark(const std::vector<ClassPupil>& list);

// The longest name, reading or id of a pupil that is kept, here and on the server.
inline constexpr qsizetype kLongestPupilText = 100;

// The most pupils a class has on its tiles: a class, not a school.
inline constexpr int kMostPupils = 200;

// Why a whole list cannot be kept (too many pupils on the tiles); empty when it can.
QString WhyListNotKept(const std::vector<ClassPupil>& list);
QString WhyTooManyOnTheTiles(qsizetype onTiles);

// The pupils on the tiles: not retired, in the list's order.
std::vector<ClassPupil> OnTheTiles(const std::vector<ClassPupil>& list);
// The pupil with `id`, or null.
const ClassPupil* PupilWithId(const std::vector<ClassPupil>& list, const QString& id);

// Why a pupil cannot be kept as they are; empty when they can. The server holds them to the same.
QString WhyNotKept(const ClassPupil& pupil);

// The largest photo kept, in bytes.
inline constexpr int kLargestPhoto = 512 * 1024;

// Katakana as hiragana (ー and everything else as it is): the readings schools exchange are in
// katakana, the pupils read hiragana first.
QString AsHiragana(const QString& kana);

}  // namespace minaton
