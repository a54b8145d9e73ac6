#include "teacher/desk/learning_logs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "record/trips/trip_events.h"
#include "teacher/desk/trip_story.h"

namespace minaton {

namespace {

namespace events = trip_events;

const QString kAdlVerbs = QStringLiteral("http://adlnet.gov/expapi/verbs/");

QJsonObject Verb(const QString& id, const QString& japanese, const QString& english) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("display"),
             QJsonObject{{QStringLiteral("ja-JP"), japanese}, {QStringLiteral("en-US"), english}}}};
}

QJsonObject Activity(const QString& path, const QString& name, const QString& type) {
    return {{QStringLiteral("objectType"), QStringLiteral("Activity")},
            {QStringLiteral("id"), kLogIri + QStringLiteral("activities/") + path},
            {QStringLiteral("definition"),
             QJsonObject{{QStringLiteral("name"), QJsonObject{{QStringLiteral("ja-JP"), name}}},
                         {QStringLiteral("type"), type}}}};
}

QJsonObject ShopActivity(const QString& shop) {
    return Activity(QStringLiteral("shop/") + QString::fromLatin1(QUrl::toPercentEncoding(shop)),
                    ShopName(shop),
                    QStringLiteral("http://adlnet.gov/expapi/activities/simulation"));
}

QString Extension(const char* name) { return kLogIri + QStringLiteral("extensions/") + name; }

// A verb of the catalogue: an IRI as it is, a name among this set's own verbs.
QJsonObject VerbOf(const events::LogVerb& verb) {
    const QString id = QString::fromUtf8(verb.id);
    return Verb(id.contains(QStringLiteral("://")) ? id : kLogIri + QStringLiteral("verbs/") + id,
                QString::fromUtf8(verb.japanese), QString::fromUtf8(verb.english));
}

// With its offset from UTC, to the millisecond: "2026-12-13T10:00:00.000+09:00".
QString Timestamp(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

}  // namespace

bool IsHomePage(const QString& homePage) {
    const QUrl url(homePage, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

std::vector<QJsonObject> TripStatements(const TripRecord& trip, const QString& homePage,
                                        const std::vector<ClassPupil>& list) {
    const TripStart& start = trip.start;
    const ClassPupil* listed = PupilWithId(list, start.pupilId);
    QJsonObject actor{{QStringLiteral("objectType"), QStringLiteral("Agent")},
                      {QStringLiteral("name"), listed != nullptr ? listed->name : start.pupil},
                      {QStringLiteral("account"),
                       QJsonObject{{QStringLiteral("homePage"), homePage},
                                   {QStringLiteral("name"),
                                    start.pupilId.isEmpty() ? start.pupil : start.pupilId}}}};
    const QJsonObject shop = ShopActivity(start.shop);
    const QJsonObject context{
        {QStringLiteral("registration"), start.id},
        {QStringLiteral("platform"), QStringLiteral("ミナトン")},
        {QStringLiteral("language"), QStringLiteral("ja-JP")},
        {QStringLiteral("extensions"), QJsonObject{{Extension("computer"), start.computer}}}};
    const auto statement = [&](const QString& id, const QDateTime& at, const QJsonObject& verb,
                               const QJsonObject& object, const QJsonObject& result = {},
                               const QJsonObject& parent = {}) {
        QJsonObject made{{QStringLiteral("id"), id},
                         {QStringLiteral("actor"), actor},
                         {QStringLiteral("verb"), verb},
                         {QStringLiteral("object"), object},
                         {QStringLiteral("timestamp"), Timestamp(at)}};
        QJsonObject within = context;
        if (!parent.isEmpty()) {
            within.insert(QStringLiteral("contextActivities"),
                          QJsonObject{{QStringLiteral("parent"), QJsonArray{parent}}});
        }
        made.insert(QStringLiteral("context"), within);
        if (!result.isEmpty()) made.insert(QStringLiteral("result"), result);
        return made;
    };

    std::vector<QJsonObject> statements;
    statements.push_back(
        statement(start.id, start.started,
                  Verb(kAdlVerbs + QStringLiteral("initialized"), QStringLiteral("買い物を始めた"),
                       QStringLiteral("initialized")),
                  shop));
    for (const EventRow& event : trip.events) {
        const events::EventKind* kind = events::KindNamed(event.kind);
        if (kind == nullptr || kind->log.object == events::LogObject::kNone) continue;
        const events::EventLog& log = kind->log;
        const QJsonObject& detail = event.detail;
        QJsonObject object = shop;
        QJsonObject parent;
        if (log.object == events::LogObject::kCategory) {
            const QString screen = detail.value(QStringLiteral("screen")).toString();
            object = Activity(QStringLiteral("shop/%1/%2")
                                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(start.shop)),
                                       QString::fromLatin1(QUrl::toPercentEncoding(screen))),
                              detail.value(QStringLiteral("category")).toString(),
                              QStringLiteral("http://adlnet.gov/expapi/activities/module"));
            parent = shop;
        } else if (log.object == events::LogObject::kRegister) {
            object = Activity(QStringLiteral("shop/%1/register")
                                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(start.shop))),
                              QStringLiteral("レジ"),
                              QStringLiteral("http://adlnet.gov/expapi/activities/interaction"));
            parent = shop;
        }
        QJsonObject result;
        if (!log.amounts.empty()) {
            QJsonObject extensions;
            for (const char* field : log.amounts) {
                extensions.insert(Extension(field), detail.value(QLatin1String(field)));
            }
            result.insert(QStringLiteral("extensions"), extensions);
        }
        if (log.success) {
            const events::PaymentOutcome* known =
                events::OutcomeNamed(detail.value(QStringLiteral("outcome")).toString());
            result.insert(QStringLiteral("success"), known != nullptr && known->right);
        }
        bool yes = true;
        if (log.completion != nullptr) {
            yes = detail.value(QLatin1String(log.completion)).toBool();
            result.insert(QStringLiteral("completion"), yes);
        }
        statements.push_back(statement(event.id, event.at, VerbOf(yes ? log.verb : log.verbIfNot),
                                       object, result, parent));
    }
    return statements;
}

int WriteLearningLogs(TeacherRecord& record, const QString& path, const QString& homePage,
                      QString* problem) {
    LearningLogFile logs(path, homePage, record.ClassPupils());
    record.EachTrip([&](std::vector<TripRecord>&& trips) { logs.Add(trips); });
    return logs.Finish(problem) ? logs.Statements() : -1;
}

LearningLogFile::LearningLogFile(const QString& path, QString homePage,
                                 std::vector<ClassPupil> list)
    : file_(path, "["), homePage_(std::move(homePage)), list_(std::move(list)) {}

LearningLogFile::~LearningLogFile() = default;

void LearningLogFile::Add(const std::vector<TripRecord>& trips) {
    QByteArray text;
    for (const TripRecord& trip : trips) {
        for (const QJsonObject& statement : TripStatements(trip, homePage_, list_)) {
            text += statements_++ == 0 ? "\n" : ",\n";
            text += QJsonDocument(statement).toJson(QJsonDocument::Compact);
        }
    }
    file_.Write(text);
}

bool LearningLogFile::Finish(QString* problem) {
    file_.Write("\n]\n");
    return file_.Finish(problem);
}

}  // namespace minaton
