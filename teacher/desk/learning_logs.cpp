#include "teacher/desk/learning_logs.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "record/trips/trip_events.h"
#include "teacher/desk/trip_story.h"

namespace minaton {

namespace {

namespace events = trip_events;

// The statements are written as JSON text by hand, in the bytes QJsonDocument's compact form
// gives (keys in the order a QJsonObject keeps them, strings escaped as its writer escapes
// them): building QJsonObjects and turning them into text took most of a year's export.

// `text` as a JSON string: UTF-8, with quotes, backslashes and control characters escaped, and a
// lone surrogate, which UTF-8 cannot carry, as \uXXXX.
void AddString(QByteArray& json, QStringView text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const qsizetype at = json.size();
    // At most six bytes a UTF-16 unit: \uXXXX.
    json.resize(at + 2 + 6 * text.size());
    char* out = json.data() + at;
    const auto escaped = [&out](char16_t unit) {
        *out++ = '\\';
        *out++ = 'u';
        *out++ = kHex[unit >> 12];
        *out++ = kHex[(unit >> 8) & 0xf];
        *out++ = kHex[(unit >> 4) & 0xf];
        *out++ = kHex[unit & 0xf];
    };
    *out++ = '"';
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        if (u < 0x80) {
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                *out++ = char(u);
                continue;
            }
            char named = 0;
            switch (u) {
                case u'"':
                    named = '"';
                    break;
                case u'\\':
                    named = '\\';
                    break;
                case u'\b':
                    named = 'b';
                    break;
                case u'\f':
                    named = 'f';
                    break;
                case u'\n':
                    named = 'n';
                    break;
                case u'\r':
                    named = 'r';
                    break;
                case u'\t':
                    named = 't';
                    break;
                default:
                    break;
            }
            if (named == 0) {
                escaped(u);
            } else {
                *out++ = '\\';
                *out++ = named;
            }
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            const char32_t code = QChar::surrogateToUcs4(u, *unit++);
            *out++ = char(0xf0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3f));
            *out++ = char(0x80 | ((code >> 6) & 0x3f));
            *out++ = char(0x80 | (code & 0x3f));
        } else {
            escaped(u);
        }
    }
    *out++ = '"';
    json.resize(out - json.constData());
}

QByteArray StringText(QStringView text) {
    QByteArray json;
    AddString(json, text);
    return json;
}

// Any value of an event's detail, walked as CBOR: a QJsonObject's keys cost more to read. A whole
// number read from the record is kept as one (and written without an exponent), which a
// QJsonValue does not tell.
void AddValue(QByteArray& json, const QCborValue& value) {
    switch (value.type()) {
        case QCborValue::True:
            json += "true";
            break;
        case QCborValue::False:
            json += "false";
            break;
        case QCborValue::Integer:
            json += QByteArray::number(value.toInteger());
            break;
        case QCborValue::Double:
            if (const double d = value.toDouble(); qIsFinite(d)) {
                json += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
            } else {
                json += "null";
            }
            break;
        case QCborValue::String:
            AddString(json, value.toString());
            break;
        case QCborValue::Array: {
            json += '[';
            const QCborArray array = value.toArray();
            for (auto element = array.constBegin(); element != array.constEnd(); ++element) {
                if (element != array.constBegin()) json += ',';
                AddValue(json, *element);
            }
            json += ']';
            break;
        }
        case QCborValue::Map: {
            json += '{';
            const QCborMap map = value.toMap();
            for (auto member = map.constBegin(); member != map.constEnd(); ++member) {
                if (member != map.constBegin()) json += ',';
                AddString(json, member.key().toString());
                json += ':';
                AddValue(json, member.value());
            }
            json += '}';
            break;
        }
        default:
            json += "null";
    }
}

// The members of an event's detail as the record's text holds them, taken only when that text is
// surely in the form QJsonDocument's compact writer gives (no space or escape, keys in order,
// whole numbers of at most 15 digits, valid UTF-8), so that a value can be copied as it stands:
// walking the values again costs as much as the rest of a statement. Any other text, a server's
// jsonb for one, is not taken, and the detail's QJsonObject is written instead.
class DetailText {
public:
    explicit DetailText(const QString& text) : utf8_(text.toUtf8()) {
        const char* at = utf8_.constData();
        end_ = at + utf8_.size();
        taken_ = Object(at, 0, &members_) && at == end_;
    }
    bool Taken() const { return taken_; }
    // The text of the member's value; null when the detail has no such member.
    QByteArrayView Value(QLatin1StringView key) const {
        for (const auto& [name, value] : members_) {
            if (name == QByteArrayView(key.data(), key.size())) return value;
        }
        return {};
    }

private:
    using Members = std::vector<std::pair<QByteArrayView, QByteArrayView>>;
    static constexpr int kDeepest = 32;

    bool Is(const char* at, char c) const { return at != end_ && *at == c; }

    bool Value(const char*& at, int depth) {
        if (at == end_) return false;
        switch (*at) {
            case '{':
                return Object(at, depth + 1, nullptr);
            case '[':
                return Array(at, depth + 1);
            case '"':
                return String(at, false);
            case 't':
                return Word(at, "true");
            case 'f':
                return Word(at, "false");
            case 'n':
                return Word(at, "null");
            default:
                return Number(at);
        }
    }

    bool Object(const char*& at, int depth, Members* members) {
        if (depth > kDeepest || !Is(at, '{')) return false;
        ++at;
        if (Is(at, '}')) return ++at, true;
        QByteArrayView last;
        for (;;) {
            const char* name = at;
            if (!String(at, true)) return false;
            const QByteArrayView key(name + 1, at - name - 2);
            // In order, each once: as a QJsonObject keeps its keys.
            if (!last.isNull() && !(std::string_view(last.data(), last.size()) <
                                    std::string_view(key.data(), key.size()))) {
                return false;
            }
            last = key;
            if (!Is(at, ':')) return false;
            const char* value = ++at;
            if (!Value(at, depth)) return false;
            if (members != nullptr) members->emplace_back(key, QByteArrayView(value, at - value));
            if (Is(at, '}')) return ++at, true;
            if (!Is(at, ',')) return false;
            ++at;
        }
    }

    bool Array(const char*& at, int depth) {
        if (depth > kDeepest) return false;
        ++at;
        if (Is(at, ']')) return ++at, true;
        for (;;) {
            if (!Value(at, depth)) return false;
            if (Is(at, ']')) return ++at, true;
            if (!Is(at, ',')) return false;
            ++at;
        }
    }

    // A key is ASCII alone, so that its order is that of its bytes.
    bool String(const char*& at, bool key) {
        if (!Is(at, '"')) return false;
        ++at;
        while (at != end_) {
            const auto c = static_cast<unsigned char>(*at);
            if (c == '"') return ++at, true;
            if (c < 0x20 || c == '\\') return false;
            if (c < 0x80) {
                ++at;
                continue;
            }
            if (key) return false;
            // Shortest forms of the code points other than surrogates.
            int length = 0;
            unsigned char low = 0x80, high = 0xbf;
            if (c >= 0xc2 && c <= 0xdf) {
                length = 2;
            } else if (c >= 0xe0 && c <= 0xef) {
                length = 3;
                if (c == 0xe0) low = 0xa0;
                if (c == 0xed) high = 0x9f;
            } else if (c >= 0xf0 && c <= 0xf4) {
                length = 4;
                if (c == 0xf0) low = 0x90;
                if (c == 0xf4) high = 0x8f;
            } else {
                return false;
            }
            if (end_ - at < length) return false;
            const auto second = static_cast<unsigned char>(at[1]);
            if (second < low || second > high) return false;
            for (int i = 2; i < length; ++i) {
                if ((static_cast<unsigned char>(at[i]) & 0xc0) != 0x80) return false;
            }
            at += length;
        }
        return false;
    }

    // Whole numbers only, which a QJsonObject keeps whole and gives back digit for digit; 15
    // digits fit a double too.
    bool Number(const char*& at) {
        const char* start = at;
        if (Is(at, '-')) ++at;
        const char* digits = at;
        if (Is(at, '0')) {
            ++at;
            if (digits != start) return false;  // -0 is written 0
        } else {
            while (at != end_ && *at >= '0' && *at <= '9') ++at;
        }
        return at != digits && at - digits <= 15;
    }

    bool Word(const char*& at, const char* word) {
        const auto length = static_cast<qsizetype>(std::strlen(word));
        if (end_ - at < length || std::memcmp(at, word, std::size_t(length)) != 0) return false;
        at += length;
        return true;
    }

    QByteArray utf8_;
    const char* end_ = nullptr;
    Members members_;
    bool taken_ = false;
};

// With its offset from UTC, to the millisecond: "2026-12-13T10:00:00.000+09:00".
QString Timestamp(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// As Timestamp() gives it, written out by hand for the years a record holds: formatting through
// QDateTime costs as much as the rest of a statement.
void AddTimestamp(QByteArray& json, const QDateTime& time) {
    if (time.isValid()) {
        const int offset = time.offsetFromUtc();
        constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
        const qint64 local = time.toMSecsSinceEpoch() + qint64(offset) * 1000;
        const qint64 days = local / kDayMs - (local % kDayMs < 0 ? 1 : 0);
        const qint64 ms = local - days * kDayMs;
        int year = 0, month = 0, day = 0;
        QDate::fromJulianDay(days + 2440588).getDate(&year, &month, &day);  // from 1970-01-01
        // Other years, and offsets of odd seconds, as Qt writes them.
        if (offset % 60 == 0 && year >= 1000 && year <= 9999) {
            char text[32];
            char* out = text;
            const auto digits = [&out](qint64 value, int count) {
                for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = char('0' + value % 10);
                out += count;
            };
            *out++ = '"';
            digits(year, 4);
            *out++ = '-';
            digits(month, 2);
            *out++ = '-';
            digits(day, 2);
            *out++ = 'T';
            digits(ms / 3600000, 2);
            *out++ = ':';
            digits(ms / 60000 % 60, 2);
            *out++ = ':';
            digits(ms / 1000 % 60, 2);
            *out++ = '.';
            digits(ms % 1000, 3);
            if (offset == 0) {
                *out++ = 'Z';
            } else {
                *out++ = offset < 0 ? '-' : '+';
                digits(std::abs(offset) / 3600, 2);
                *out++ = ':';
                digits(std::abs(offset) / 60 % 60, 2);
            }
            *out++ = '"';
            json.append(text, out - text);
            return;
        }
    }
    AddString(json, Timestamp(time));
}

const QString kAdlVerbs = QStringLiteral("http://adlnet.gov/expapi/verbs/");

QByteArray Verb(const QString& id, const QString& japanese, const QString& english) {
    return "{\"display\":{\"en-US\":" + StringText(english) + ",\"ja-JP\":" + StringText(japanese) +
           "},\"id\":" + StringText(id) + '}';
}

QByteArray Activity(const QString& path, const QString& name, const QString& type) {
    return "{\"definition\":{\"name\":{\"ja-JP\":" + StringText(name) +
           "},\"type\":" + StringText(type) +
           "},\"id\":" + StringText(kLogIri + QStringLiteral("activities/") + path) +
           ",\"objectType\":\"Activity\"}";
}

QString PathPart(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString Extension(const char* name) { return kLogIri + QStringLiteral("extensions/") + name; }

// A verb of the catalogue: an IRI as it is, a name among this set's own verbs.
QByteArray VerbOf(const events::LogVerb& verb) {
    const QString id = QString::fromUtf8(verb.id);
    return Verb(id.contains(QStringLiteral("://")) ? id : kLogIri + QStringLiteral("verbs/") + id,
                QString::fromUtf8(verb.japanese), QString::fromUtf8(verb.english));
}

// What a kind of event gives every statement of it, made once.
struct KindText {
    QByteArray verb;
    QByteArray verbIfNot;
    // Each amount's key as text and its field in the detail, in the order of the keys.
    std::vector<std::pair<QByteArray, QLatin1String>> amounts;
};

const KindText& TextOf(const events::EventKind& kind) {
    static const std::unordered_map<const events::EventKind*, KindText> texts = [] {
        std::unordered_map<const events::EventKind*, KindText> made;
        for (const events::EventKind& known : events::Catalogue()) {
            KindText text{VerbOf(known.log.verb), VerbOf(known.log.verbIfNot), {}};
            std::vector<std::pair<QString, const char*>> keys;
            for (const char* field : known.log.amounts) keys.emplace_back(Extension(field), field);
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       keys.end());
            for (const auto& [key, field] : keys) {
                text.amounts.emplace_back(StringText(key) + ':', QLatin1String(field));
            }
            made.emplace(&known, std::move(text));
        }
        return made;
    }();
    return texts.at(&kind);
}

// Appends the statements of `trip`, each on a line of its own after `,` but the file's first; the
// number written.
int AddTripStatements(QByteArray& json, const TripRecord& trip, const QString& homePage,
                      const std::vector<ClassPupil>& list, int before) {
    static const QByteArray kStarted =
        Verb(kAdlVerbs + QStringLiteral("initialized"), QStringLiteral("買い物を始めた"),
             QStringLiteral("initialized"));
    const TripStart& start = trip.start;
    const ClassPupil* listed = PupilWithId(list, start.pupilId);
    const QByteArray actor =
        "{\"account\":{\"homePage\":" + StringText(homePage) +
        ",\"name\":" + StringText(start.pupilId.isEmpty() ? start.pupil : start.pupilId) +
        "},\"name\":" + StringText(listed != nullptr ? listed->name : start.pupil) +
        ",\"objectType\":\"Agent\"}";
    const QString shopPath = QStringLiteral("shop/") + PathPart(start.shop);
    const QByteArray shop =
        Activity(shopPath, ShopName(start.shop),
                 QStringLiteral("http://adlnet.gov/expapi/activities/simulation"));
    const QByteArray withinShop = "\"contextActivities\":{\"parent\":[" + shop + "]},";
    const QByteArray context =
        "\"extensions\":{" + StringText(Extension("computer")) + ':' + StringText(start.computer) +
        "},\"language\":\"ja-JP\",\"platform\":" + StringText(QStringLiteral("ミナトン")) +
        ",\"registration\":" + StringText(start.id) + '}';
    QByteArray shopRegister;

    int written = 0;
    const auto statement = [&](const QString& id, const QDateTime& at, const QByteArray& verb,
                               const QByteArray& object, const QByteArray* parent,
                               const auto& addResult) {
        json += before + written++ == 0 ? "\n" : ",\n";
        json += "{\"actor\":";
        json += actor;
        json += ",\"context\":{";
        if (parent != nullptr) json += withinShop;
        json += context;
        json += ",\"id\":";
        AddString(json, id);
        json += ",\"object\":";
        json += object;
        addResult();
        json += ",\"timestamp\":";
        AddTimestamp(json, at);
        json += ",\"verb\":";
        json += verb;
        json += '}';
    };

    statement(start.id, start.started, kStarted, shop, nullptr, [] {});
    for (const EventRow& event : trip.events) {
        const events::EventKind* kind = events::KindNamed(event.kind);
        if (kind == nullptr || kind->log.object == events::LogObject::kNone) continue;
        const events::EventLog& log = kind->log;
        const KindText& text = TextOf(*kind);
        const QJsonObject& detail = event.detail;
        QByteArray category;
        const QByteArray* object = &shop;
        const QByteArray* parent = nullptr;
        if (log.object == events::LogObject::kCategory) {
            category = Activity(shopPath + QLatin1Char('/') +
                                    PathPart(detail.value(QStringLiteral("screen")).toString()),
                                detail.value(QStringLiteral("category")).toString(),
                                QStringLiteral("http://adlnet.gov/expapi/activities/module"));
            object = &category;
            parent = &shop;
        } else if (log.object == events::LogObject::kRegister) {
            if (shopRegister.isEmpty()) {
                shopRegister =
                    Activity(shopPath + QStringLiteral("/register"), QStringLiteral("レジ"),
                             QStringLiteral("http://adlnet.gov/expapi/activities/interaction"));
            }
            object = &shopRegister;
            parent = &shop;
        }
        const bool yes =
            log.completion == nullptr || detail.value(QLatin1String(log.completion)).toBool();
        const auto result = [&] {
            if (log.amounts.empty() && !log.success && log.completion == nullptr) return;
            // Its keys in order: completion, extensions, success.
            json += ",\"result\":{";
            if (log.completion != nullptr) {
                json += yes ? "\"completion\":true" : "\"completion\":false";
                if (!log.amounts.empty() || log.success) json += ',';
            }
            if (!log.amounts.empty()) {
                json += "\"extensions\":{";
                bool first = true;
                const auto member = [&](const QByteArray& key) {
                    if (!first) json += ',';
                    first = false;
                    json += key;
                };
                // A value the detail lacks is left out, as a QJsonObject leaves it.
                if (const DetailText raw(event.detailText); raw.Taken()) {
                    for (const auto& [key, field] : text.amounts) {
                        const QByteArrayView value = raw.Value(field);
                        if (value.isNull()) continue;
                        member(key);
                        json.append(value);
                    }
                } else {
                    for (const auto& [key, field] : text.amounts) {
                        const QJsonValue value = detail.value(field);
                        if (value.isUndefined()) continue;
                        member(key);
                        AddValue(json, QCborValue::fromJsonValue(value));
                    }
                }
                json += '}';
                if (log.success) json += ',';
            }
            if (log.success) {
                const events::PaymentOutcome* known =
                    events::OutcomeNamed(detail.value(QStringLiteral("outcome")).toString());
                json += known != nullptr && known->right ? "\"success\":true" : "\"success\":false";
            }
            json += '}';
        };
        statement(event.id, event.at, yes ? text.verb : text.verbIfNot, *object, parent, result);
    }
    return written;
}

}  // namespace

bool IsHomePage(const QString& homePage) {
    const QUrl url(homePage, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

int WriteLearningLogs(TeacherRecord& record, const QString& path, const QString& homePage,
                      QString* problem) {
    LearningLogFile logs(path, homePage, record.ClassPupils());
    record.EachTrip([&](std::vector<TripRecord>&& trips) { logs.Add(std::move(trips)); });
    return logs.Finish(problem) ? logs.Statements() : -1;
}

LearningLogFile::LearningLogFile(const QString& path, QString homePage,
                                 std::vector<ClassPupil> list)
    : file_(path, "["), homePage_(std::move(homePage)), list_(std::move(list)) {}

LearningLogFile::~LearningLogFile() {
    if (lot_.valid()) lot_.wait();
}

void LearningLogFile::Add(std::vector<TripRecord>&& trips) {
    // One lot at a time is turned into text and written, beside the reading of the next.
    WaitForLots();
    lot_ = std::async(std::launch::async, [this, trips = std::move(trips)] {
        // Kept from lot to lot: a fresh one would be faulted into memory page by page.
        text_.resize(0);
        for (const TripRecord& trip : trips) {
            statements_ += AddTripStatements(text_, trip, homePage_, list_, statements_);
        }
        file_.Write(text_);
    });
}

void LearningLogFile::WaitForLots() {
    if (lot_.valid()) lot_.get();
}

bool LearningLogFile::Finish(QString* problem) {
    WaitForLots();
    file_.Write("\n]\n");
    return file_.Finish(problem);
}

}  // namespace minaton
