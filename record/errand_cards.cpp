/*
 * Validates, stores and matches errand cards: shopping lists a pupil is given at one shop,
 * together with the coin and note levels the register offers each pupil. Cards and levels are
 * written as table rows whose item and pupil lists are compact JSON text, inserted or updated by
 * id or pupil id, and read back ordered by position. PracticeIn opens a record file, picks the
 * register level for the pupil and the first usable card for the shop that the pupil has not done
 * yet, and falls back to an empty practice when the record is absent or fails. MatchCart compares
 * a bought cart with a card line by line and collects items the card never asked for as extras.
 */
#include "record/errand_cards.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "record/class_list.h"
#include "record/record_problems.h"
#include "record/record_store.h"
#include "record/school_server.h"
#include "record/trip_recorder.h"

namespace minaton {

namespace {

// One-line JSON with no whitespace, the form every list column in this file is stored in.
QString Compact(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Malformed or non-array text yields an empty array, so a damaged column reads as no lines or no
// pupils instead of failing.
QJsonArray ArrayIn(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).array(); }

QString LinesText(const std::vector<ErrandLine>& lines) {
    QJsonArray array;
    for (const ErrandLine& line : lines) {
        array.append(QJsonObject{{QStringLiteral("item"), line.item},
                                 {QStringLiteral("count"), line.count}});
    }
    return Compact(array);
}

// A missing key reads as an empty item or a count of 0. WhyNotKept rejects both, so such a card
// never reaches CardsFor's result.
std::vector<ErrandLine> LinesFrom(const QString& text) {
    std::vector<ErrandLine> lines;
    for (const QJsonValue& value : ArrayIn(text)) {
        const QJsonObject line = value.toObject();
        lines.push_back({line.value(QStringLiteral("item")).toString(),
                         line.value(QStringLiteral("count")).toInt()});
    }
    return lines;
}

QString PupilsText(const std::vector<QString>& pupils) {
    QJsonArray array;
    for (const QString& id : pupils) array.append(id);
    return Compact(array);
}

std::vector<QString> PupilsFrom(const QString& text) {
    std::vector<QString> pupils;
    for (const QJsonValue& value : ArrayIn(text)) pupils.push_back(value.toString());
    return pupils;
}

}  // namespace

// Strips one pair of 【】 only when the name both starts and ends with them: 【A】 gives A, while 【A
// stays as it is.
QString WithoutBrackets(const QString& item) {
    if (item.startsWith(u'【') && item.endsWith(u'】')) return item.mid(1, item.size() - 2);
    return item;
}

// An empty pupil list gives the card to everyone; otherwise the id must appear exactly as listed.
bool ErrandCard::GivenTo(const QString& pupilId) const {
    return pupils.empty() || std::find(pupils.begin(), pupils.end(), pupilId) != pupils.end();
}

// Checks id, name, shop, line count, each line, budget and pupils in that order, and returns the
// message for the first rule broken, or an empty string when the card can be kept.
QString WhyNotKept(const ErrandCard& card) {
    if (card.id.isEmpty() || card.id.size() > 100 || HasControl(card.id)) {
        return QStringLiteral("メモの番号は 1〜100 文字で、制御文字なしにしてください");
    }
    // Emptiness is judged after trimming, so a name of spaces fails, but the 60-character limit
    // counts the untrimmed text.
    if (card.name.trimmed().isEmpty() || card.name.size() > 60 || HasControl(card.name)) {
        return QStringLiteral("メモの名前は 1〜60 文字で、制御文字なしにしてください");
    }
    if (card.shop.isEmpty() || card.shop.size() > 40 || HasControl(card.shop)) {
        return QStringLiteral("売り場がありません");
    }
    if (card.lines.empty() || card.lines.size() > kMostErrandLines) {
        return QStringLiteral("品物は 1〜%1 つにしてください").arg(kMostErrandLines);
    }
    for (const ErrandLine& line : card.lines) {
        if (line.item.isEmpty() || line.item.size() > 60 || HasControl(line.item)) {
            return QStringLiteral("品物の名前がありません");
        }
        if (line.count < 1 || line.count > kLargestErrandCount) {
            return QStringLiteral("%1の数は 1〜%2 にしてください")
                .arg(line.item, QString::number(kLargestErrandCount));
        }
        // The size check above has already bounded the lines, so this count over all lines stays
        // small. Any item listed twice rejects the card, which keeps MatchCart from seeing a
        // second line for an item whose bought count it has already taken.
        const auto same =
            std::count_if(card.lines.begin(), card.lines.end(),
                          [&](const ErrandLine& other) { return other.item == line.item; });
        if (same > 1) return QStringLiteral("%1が 2 回あります").arg(line.item);
    }
    // A card may have no budget; when it has one, it must be between 1 and kLargestErrandBudget.
    if (card.budget && (*card.budget < 1 || *card.budget > kLargestErrandBudget)) {
        return QStringLiteral("予算は 1〜%1 円にしてください").arg(kLargestErrandBudget);
    }
    for (const QString& pupil : card.pupils) {
        if (pupil.isEmpty() || pupil.size() > 100 || HasControl(pupil)) {
            return QStringLiteral("渡す人の番号がまちがっています");
        }
    }
    return {};
}

// True only when at least one bit of kEveryCoinAndNote is set and no bit outside it is, so 0 or a
// stray high bit makes a level unusable.
bool IsOfferable(std::uint16_t offered) {
    return (offered & kEveryCoinAndNote) != 0 && (offered & ~kEveryCoinAndNote) == 0;
}

// A level naming the pupil wins at once; otherwise the last offerable class-wide level (empty
// pupil id) wins, and with neither, every coin and note is offered. For example, with levels {"",
// A} and {"p1", B}, p1 gets B and p2 gets A. An empty pupilId can only take class-wide levels.
std::uint16_t OfferedTo(const std::vector<RegisterLevel>& levels, const QString& pupilId) {
    std::uint16_t offered = kEveryCoinAndNote;
    for (const RegisterLevel& level : levels) {
        if (!IsOfferable(level.offered)) continue;
        if (!pupilId.isEmpty() && level.pupilId == pupilId) return level.offered;
        if (level.pupilId.isEmpty()) offered = level.offered;
    }
    return offered;
}

// Keeps cards that are not withdrawn, belong to this shop, are given to this pupil and pass
// WhyNotKept. The stable sort keeps the incoming order among cards with equal positions, and
// ReadErrandCards supplies that order by id.
std::vector<ErrandCard> CardsFor(const std::vector<ErrandCard>& cards, const QString& shop,
                                 const QString& pupilId) {
    std::vector<ErrandCard> given;
    std::copy_if(cards.begin(), cards.end(), std::back_inserter(given),
                 [&](const ErrandCard& card) {
                     return !card.withdrawn && card.shop == shop && card.GivenTo(pupilId) &&
                            WhyNotKept(card).isEmpty();
                 });
    std::stable_sort(given.begin(), given.end(), [](const ErrandCard& a, const ErrandCard& b) {
        return a.position < b.position;
    });
    return given;
}

std::vector<ErrandCard> ReadErrandCards(const QSqlDatabase& database, SqlFailure fail) {
    QSqlQuery rows = RunStatement(
        database,
        QStringLiteral("SELECT id, name, shop, items, budget, pupils, position, withdrawn "
                       "FROM errand_cards ORDER BY position, id"),
        {}, fail);
    std::vector<ErrandCard> cards;
    while (rows.next()) {
        // The budget column is left out here and set below, because a NULL there must mean no
        // budget rather than 0.
        ErrandCard card{.id = rows.value(0).toString(),
                        .name = rows.value(1).toString(),
                        .shop = rows.value(2).toString(),
                        .lines = LinesFrom(rows.value(3).toString()),
                        .pupils = PupilsFrom(rows.value(5).toString()),
                        .position = rows.value(6).toInt(),
                        .withdrawn = rows.value(7).toBool()};
        if (!rows.value(4).isNull()) card.budget = rows.value(4).toInt();
        cards.push_back(std::move(card));
    }
    return cards;
}

// Inserts or updates each card by id, one statement per card; rows whose id is not in `cards` are
// left untouched.
void WriteErrandCards(const QSqlDatabase& database, const std::vector<ErrandCard>& cards,
                      SqlFailure fail) {
    for (const ErrandCard& card : cards) {
        // A missing budget is bound as a typed null Int so the column becomes NULL, which
        // ReadErrandCards reads back as no budget.
        RunStatement(database,
                     QStringLiteral("INSERT INTO errand_cards (id, name, shop, items, budget, "
                                    "pupils, position, withdrawn) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                    "ON CONFLICT (id) DO UPDATE SET name = excluded.name, "
                                    "shop = excluded.shop, items = excluded.items, "
                                    "budget = excluded.budget, pupils = excluded.pupils, "
                                    "position = excluded.position, "
                                    "withdrawn = excluded.withdrawn"),
                     {card.id, card.name, card.shop, LinesText(card.lines),
                      card.budget ? QVariant(*card.budget) : QVariant(QMetaType(QMetaType::Int)),
                      PupilsText(card.pupils), card.position, card.withdrawn},
                     fail);
    }
}

// Keeps only the low 16 bits of each stored value; those bits are not checked here but by
// IsOfferable when OfferedTo runs.
std::vector<RegisterLevel> ReadRegisterLevels(const QSqlDatabase& database, SqlFailure fail) {
    QSqlQuery rows = RunStatement(
        database, QStringLiteral("SELECT pupil_id, offered FROM register_levels ORDER BY pupil_id"),
        {}, fail);
    std::vector<RegisterLevel> levels;
    while (rows.next()) {
        levels.push_back(
            {rows.value(0).toString(), static_cast<std::uint16_t>(rows.value(1).toInt() & 0xffff)});
    }
    return levels;
}

// A null pupil id is stored as an empty string, so the class-wide row always has one key that ON
// CONFLICT can match and update.
void WriteRegisterLevels(const QSqlDatabase& database, const std::vector<RegisterLevel>& levels,
                         SqlFailure fail) {
    for (const RegisterLevel& level : levels) {
        RunStatement(database,
                     QStringLiteral("INSERT INTO register_levels (pupil_id, offered) VALUES (?, ?) "
                                    "ON CONFLICT (pupil_id) DO UPDATE SET offered = "
                                    "excluded.offered"),
                     {level.pupilId.isNull() ? QStringLiteral("") : level.pupilId,
                      static_cast<int>(level.offered)},
                     fail);
    }
}

// Matched only when no line differs and there are no extras.
bool ErrandMatch::Matched() const { return Differences() == 0; }

// Card lines are checked in card order before extras, so a wrong count on the card is reported
// ahead of an unasked item; null when everything matches.
const ErrandMatch::Line* ErrandMatch::FirstDifference() const {
    for (const Line& line : lines) {
        if (line.bought != line.wanted) return &line;
    }
    return extras.empty() ? nullptr : &extras.front();
}

int ErrandMatch::Differences() const {
    const auto differing = std::count_if(
        lines.begin(), lines.end(), [](const Line& line) { return line.bought != line.wanted; });
    return static_cast<int>(differing + extras.size());
}

// Each card line takes its item's count from a copy of the cart (0 when absent) and removes that
// item, so whatever remains was not asked for; remaining items with a count of 0 are dropped. For
// example, a card of apple×2 and milk×1 against the cart {apple:2, bread:1} gives the lines apple
// 2/2 and milk 1/0 and the extra bread 0/1, so Differences is 2.
ErrandMatch MatchCart(const ErrandCard& card, const std::map<QString, int>& bought) {
    ErrandMatch match;
    std::map<QString, int> left = bought;
    for (const ErrandLine& line : card.lines) {
        const auto found = left.find(line.item);
        const int count = found == left.end() ? 0 : found->second;
        if (found != left.end()) left.erase(found);
        match.lines.push_back({line.item, line.count, count});
    }
    for (const auto& [item, count] : left) {
        if (count != 0) match.extras.push_back({item, 0, count});
    }
    return match;
}

// Returns an empty ShopPractice when the record file does not exist, or when RecordStore throws
// RecordFailure, which is also reported. Otherwise takes the first card in position order that
// this pupil has not done and that `usable` accepts.
ShopPractice PracticeIn(const QString& record, const QString& shop, const PupilOnTrip& pupil,
                        const std::function<bool(const ErrandCard&)>& usable) {
    // No record yet: nothing is made for it, and the shop is the everyday one.
    if (!QFileInfo::exists(record)) return {};
    try {
        const RecordStore store(record);
        ShopPractice practice;
        practice.offered = OfferedTo(store.RegisterLevels(), pupil.id);
        // Cards already done are looked up by both the pupil's name and id.
        const std::set<QString> done = store.ErrandCardsDone(pupil.name, pupil.id);
        for (ErrandCard& card : CardsFor(store.ErrandCards(), shop, pupil.id)) {
            if (done.count(card.id) == 0 && usable(card)) {
                // The card can be moved out because it belongs to the temporary vector from
                // CardsFor and the loop stops here.
                practice.card = std::move(card);
                break;
            }
        }
        return practice;
    } catch (const RecordFailure& failure) {
        ReportRecordProblem(QString::fromUtf8(failure.what()));
        return {};
    }
}

// Returns early when the server has neither cards nor levels, so an empty answer never reaches
// ReplacePractice; otherwise both lists go to it together. Failures are reported, not thrown.
void KeepPracticeFrom(const SchoolServer& server, const QString& record) {
    const std::vector<ErrandCard> cards = server.ErrandCards();
    const std::vector<RegisterLevel> levels = server.RegisterLevels();
    if (cards.empty() && levels.empty()) return;
    try {
        RecordStore(record).ReplacePractice(cards, levels);
    } catch (const RecordFailure& failure) {
        ReportRecordProblem(QString::fromUtf8(failure.what()));
    }
}

}  // namespace minaton
