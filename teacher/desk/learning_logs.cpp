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

// A statement's result that carries only amounts: {"extensions": {IRI: value, ...}}.
QJsonObject Amounts(std::initializer_list<std::pair<const char*, QJsonValue>> values) {
    QJsonObject extensions;
    for (const auto& [name, value] : values) extensions.insert(Extension(name), value);
    return {{QStringLiteral("extensions"), extensions}};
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
        const QJsonObject& detail = event.detail;
        if (event.kind == events::kBudgetSet) {
            statements.push_back(
                statement(event.id, event.at,
                          Verb(kLogIri + QStringLiteral("verbs/set-budget"),
                               QStringLiteral("予算を決めた"), QStringLiteral("set a budget")),
                          shop, Amounts({{"budget", detail.value(QStringLiteral("budget"))}})));
        } else if (event.kind == events::kCategoryLeft) {
            const QString screen = detail.value(QStringLiteral("screen")).toString();
            const QJsonObject category =
                Activity(QStringLiteral("shop/%1/%2")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(start.shop)),
                                  QString::fromLatin1(QUrl::toPercentEncoding(screen))),
                         detail.value(QStringLiteral("category")).toString(),
                         QStringLiteral("http://adlnet.gov/expapi/activities/module"));
            statements.push_back(
                statement(event.id, event.at,
                          Verb(kAdlVerbs + QStringLiteral("exited"), QStringLiteral("売り場を出た"),
                               QStringLiteral("exited")),
                          category,
                          Amounts({{"quantities", detail.value(QStringLiteral("quantities"))},
                                   {"subtotal", detail.value(QStringLiteral("subtotal"))}}),
                          shop));
        } else if (event.kind == events::kPayment) {
            const QString outcome = detail.value(QStringLiteral("outcome")).toString();
            const events::PaymentOutcome* known = events::OutcomeNamed(outcome);
            statements.push_back(statement(
                event.id, event.at,
                Verb(kAdlVerbs + QStringLiteral("answered"), QStringLiteral("お金を払った"),
                     QStringLiteral("answered")),
                Activity(QStringLiteral("shop/%1/register")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(start.shop))),
                         QStringLiteral("レジ"),
                         QStringLiteral("http://adlnet.gov/expapi/activities/interaction")),
                [&] {
                    QJsonObject result =
                        Amounts({{"handed", detail.value(QStringLiteral("handed"))},
                                 {"bill", detail.value(QStringLiteral("bill"))},
                                 {"change", detail.value(QStringLiteral("change"))},
                                 {"outcome", outcome},
                                 {"counts", detail.value(QStringLiteral("counts"))}});
                    result.insert(QStringLiteral("success"), known != nullptr && known->right);
                    return result;
                }(),
                shop));
        } else if (event.kind == events::kTripEnded) {
            const bool complete = detail.value(QStringLiteral("complete")).toBool();
            statements.push_back(statement(
                event.id, event.at,
                complete ? Verb(kAdlVerbs + QStringLiteral("completed"),
                                QStringLiteral("買い物を終えた"), QStringLiteral("completed"))
                         : Verb(kAdlVerbs + QStringLiteral("terminated"),
                                QStringLiteral("途中で終わった"), QStringLiteral("terminated")),
                shop, QJsonObject{{QStringLiteral("completion"), complete}}));
        }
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
