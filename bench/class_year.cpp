// A class's year of the learning record, for the teacher's benchmarks: 30 pupils, three trips
// each school day over the 200 school days that end today, written through the record's own
// code with the events the shops' screens note. The same seed gives the same year; today's
// trips end before the moment it runs, as they would in the middle of a school day.
//   class_year OUT_FOLDER [--server SERVICE] [--days N] [--pupils N] [--seed N]
// OUT_FOLDER gets learning-record.sqlite. With --server the same trips also go to the school
// server through SchoolServer::Add; the service should log in as the tables' owner, whom the
// server lets load in bulk (a pupils' login may add 2000 trips in 10 minutes).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/screen_flow.h"
#include "record/server/school_server.h"
#include "record/store/record_store.h"
#include "record/trips/trip_events.h"
#include "shop/shop_config.h"
#include "shops/registry.h"

namespace minaton {
namespace {

namespace events = trip_events;

constexpr int kTripsADay = 3;
// A batch of trips written in one transaction: quick, and never the whole year in memory.
constexpr int kTripsABatch = 300;
// The coins and notes of the register, in the order of its count boxes.
constexpr std::array<int, 9> kMoney = {1, 5, 10, 50, 100, 500, 1000, 5000, 10000};

const char* const kPupils[] = {
    "あおい", "いつき", "うた",   "えいた", "おとは", "かいと", "きほ",   "くるみ",
    "けんた", "こはる", "さくら", "しょう", "すず",   "せな",   "そうま", "たいち",
    "ちひろ", "つばさ", "ななみ", "にいな", "はると", "ひなた", "ふうか", "ほのか",
    "まひろ", "みお",   "むつき", "めい",   "ゆうと", "りく",
};
constexpr int kComputers = 10;

struct Item {
    QString name;
    int price;
};

struct Category {
    QString screen;
    QString title;
    std::vector<Item> items;
};

struct Shop {
    QString program;
    std::vector<Category> categories;
    std::vector<int> budgets;
};

std::vector<Shop> TheShops() {
    std::vector<Shop> shops;
    for (const ShopEntry& entry : Shops()) {
        Shop shop{QString::fromUtf8(entry.program), {}, {}};
        for (const CategoryConfig& config : entry.configuration().categories) {
            Category category{FormName(config.screen), QString::fromUtf8(config.title), {}};
            for (const ItemSlot& slot : config.items) {
                category.items.push_back({QString::fromUtf8(slot.name), slot.unitPrice});
            }
            shop.categories.push_back(std::move(category));
        }
        // What the teachers set: less for pencils than for a week's food.
        int dearest = 0;
        for (const Category& category : shop.categories) {
            for (const Item& item : category.items) dearest = std::max(dearest, item.price);
        }
        shop.budgets = dearest >= 900 ? std::vector<int>{1000, 1500, 2000, 2000, 3000, 5000}
                                      : std::vector<int>{300, 500, 500, 800, 1000, 1000};
        shops.push_back(std::move(shop));
    }
    return shops;
}

class Dice {
public:
    explicit Dice(std::uint64_t seed) : engine_(seed) {}
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(engine_) < p; }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(engine_);
    }
    double Real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(engine_);
    }
    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(Between(0, static_cast<int>(from.size()) - 1))];
    }
    QString Id() {
        QByteArray bytes(16, '\0');
        const std::uint64_t high = engine_(), low = engine_();
        std::memcpy(bytes.data(), &high, 8);
        std::memcpy(bytes.data() + 8, &low, 8);
        bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);  // version 4, as QUuid makes
        bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
        return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
    }

private:
    std::mt19937_64 engine_;
};

// The counts typed for `yen` handed in as few pieces as the pupil manages.
std::vector<events::HandedCount> Counts(int yen) {
    std::vector<events::HandedCount> counts;
    std::array<int, 9> pieces{};
    for (int i = static_cast<int>(kMoney.size()) - 1; i >= 0; --i) {
        pieces[i] = yen / kMoney[i];
        yen %= kMoney[i];
    }
    for (std::size_t i = 0; i < kMoney.size(); ++i) {
        counts.push_back({kMoney[i], pieces[i] == 0 ? QString() : QString::number(pieces[i])});
    }
    return counts;
}

// One trip as a shop's screens note it, event by event, the clock moving on between them.
class Trip {
public:
    Trip(Dice& dice, const TripStart& start) : dice_(dice), start_(start), at_(start.started) {}

    void Note(const TripEvent& event, int shortest, int longest) {
        at_ = at_.addSecs(dice_.Between(shortest, longest)).addMSecs(dice_.Between(0, 999));
        events_.push_back({dice_.Id(), start_.id, static_cast<int>(events_.size()) + 1, at_,
                           event.kind, event.detail});
    }

    std::vector<EventRow> Events() && { return std::move(events_); }

private:
    Dice& dice_;
    const TripStart& start_;
    QDateTime at_;
    std::vector<EventRow> events_;
};

struct Cart {
    std::vector<QString> typed;
    int subtotal = 0;
};

// What a pupil of `skill` (0 to 1) does on one trip to `shop`.
std::vector<EventRow> Shopping(Dice& dice, const TripStart& start, const Shop& shop, double skill) {
    Trip trip(dice, start);
    if (dice.Chance(0.08 * (1.2 - skill))) {
        static const std::vector<QString> wrong = {
            QStringLiteral("千円"), QStringLiteral("-500"), QStringLiteral("1000.5"),
            QStringLiteral("いちまん"), QStringLiteral("500円")};
        trip.Note(events::BudgetRefused(dice.Pick(wrong)), 15, 60);
    }
    const int budget = dice.Pick(shop.budgets);
    trip.Note(events::BudgetSet(budget), 10, 45);

    const int categoryCount = static_cast<int>(shop.categories.size());
    std::vector<Cart> carts(shop.categories.size());
    for (std::size_t c = 0; c < carts.size(); ++c) {
        carts[c].typed.assign(shop.categories[c].items.size(), QString());
    }
    const auto bill = [&] {
        int sum = 0;
        for (const Cart& cart : carts) sum += cart.subtotal;
        return sum;
    };
    const auto quantities = [&](int c) {
        std::vector<events::TypedQuantity> typed;
        for (std::size_t i = 0; i < carts[c].typed.size(); ++i) {
            typed.push_back({shop.categories[c].items[i].name, carts[c].typed[i]});
        }
        return typed;
    };
    const auto subtotal = [&](int c) {
        int sum = 0;
        for (std::size_t i = 0; i < carts[c].typed.size(); ++i) {
            sum += carts[c].typed[i].toInt() * shop.categories[c].items[i].price;
        }
        return sum;
    };
    // Chooses on a category screen within the budget, but on a trip where the pupil loses
    // count of it.
    const bool overspends = dice.Chance(0.15 * (1.2 - skill));
    const auto choose = [&](int c) {
        for (std::size_t i = 0; i < carts[c].typed.size(); ++i) {
            if (!dice.Chance(0.2)) continue;
            const int count = dice.Between(1, 3);
            const int price =
                shop.categories[c].items[i].price * (count - carts[c].typed[i].toInt());
            if (bill() + price > budget && !overspends) continue;
            carts[c].typed[i] = QString::number(count);
            carts[c].subtotal = subtotal(c);
        }
    };
    const auto leave = [&](int c, const QString& to) {
        if (dice.Chance(0.05 * (1.2 - skill))) {
            const bool negative = dice.Chance(0.5);
            std::vector<events::TypedQuantity> typed = quantities(c);
            typed[static_cast<std::size_t>(dice.Between(0, static_cast<int>(typed.size()) - 1))]
                .typed = negative ? QStringLiteral("-1") : QStringLiteral("1.5");
            trip.Note(
                events::QuantityRefused(shop.categories[c].screen, shop.categories[c].title,
                                        negative ? events::kNegative : events::kFraction, typed),
                10, 40);
        }
        trip.Note(events::CategoryLeft(shop.categories[c].screen, shop.categories[c].title,
                                       quantities(c), carts[c].subtotal, to),
                  15, 90);
    };

    // Through the categories in their 次へ order, now and then a step back to look again, and
    // at times to the register before the last.
    const QString kRegister = FormName(kRegisterScreen);
    int backs = 0;
    int last = 0;  // the category the register's 戻る leads to
    for (int c = 0;; ++c) {
        choose(c);
        if (c == categoryCount - 1 || (c >= 2 && dice.Chance(0.04))) {
            last = c;
            leave(c, kRegister);
            break;
        }
        if (c > 0 && backs < 6 && dice.Chance(0.7)) {
            ++backs;
            leave(c, shop.categories[c - 1].screen);
            if (dice.Chance(0.3)) choose(c - 1);
            leave(c - 1, shop.categories[c].screen);
            choose(c);
        }
        leave(c, shop.categories[c + 1].screen);
    }
    if (bill() == 0) {  // nothing chosen: back to the first category for something
        carts[0].typed[0] = QStringLiteral("1");
        carts[0].subtotal = subtotal(0);
        leave(0, kRegister);
    }
    // Back from the register to look again at the last category, or to add something.
    for (int look = 0; look < 2 && dice.Chance(0.4); ++look) {
        choose(last);
        leave(last, kRegister);
    }
    // Over the budget: back from the register to put things back, the dearest first.
    for (int round = 0; bill() > budget && round < categoryCount; ++round) {
        trip.Note(events::OverBudget(bill(), budget), 10, 30);
        int c = 0;
        for (int i = 1; i < categoryCount; ++i) {
            if (carts[i].subtotal > carts[c].subtotal) c = i;
        }
        for (std::size_t i = 0; i < carts[c].typed.size() && bill() > budget; ++i) {
            if (carts[c].typed[i].isEmpty()) continue;
            carts[c].typed[i] = QString();
            carts[c].subtotal = subtotal(c);
        }
        leave(c, kRegister);
    }
    if (bill() == 0) {  // all put back: one of the cheapest thing instead
        int c = 0;
        std::size_t cheapest = 0;
        for (int i = 0; i < categoryCount; ++i) {
            for (std::size_t j = 0; j < carts[i].typed.size(); ++j) {
                if (shop.categories[i].items[j].price < shop.categories[c].items[cheapest].price) {
                    c = i;
                    cheapest = j;
                }
            }
        }
        carts[c].typed[cheapest] = QStringLiteral("1");
        carts[c].subtotal = subtotal(c);
        leave(c, kRegister);
    }

    // A few trips end before the register: the program was closed.
    if (dice.Chance(0.01)) {
        trip.Note(events::TripEnded(false, QStringLiteral("プログラムの終了")), 5, 60);
        return std::move(trip).Events();
    }
    const int due = bill();
    for (int tries = 0; tries < 3 && dice.Chance((0.45 - tries * 0.1) * (1.1 - skill)); ++tries) {
        // Short: the notes alone, or a coin too few.
        int handed = due >= 1000 && dice.Chance(0.5)
                         ? due / 1000 * 1000
                         : due - dice.Pick(std::vector<int>{10, 50, 100});
        if (handed >= due) handed = due - 10;
        handed = std::max(handed, 0);
        trip.Note(events::Payment(Counts(handed), handed, due, events::kNotEnough, 0), 20, 90);
    }
    if (dice.Chance(0.35 + 0.5 * skill)) {
        trip.Note(events::Payment(Counts(due), due, due, events::kExact, 0), 20, 90);
    } else {
        const int step = due < 1000 && dice.Chance(0.5) ? 100 : 1000;
        const int handed = (due / step + 1) * step;
        trip.Note(events::Payment(Counts(handed), handed, due, events::kChange, handed - due), 20,
                  90);
    }
    // A trip switched off leaves no end at all; a few end on a signal.
    if (dice.Chance(0.005)) return std::move(trip).Events();
    trip.Note(dice.Chance(0.97) ? events::TripEnded(true, QStringLiteral("終わり"))
                                : events::TripEnded(false, QStringLiteral("プログラムの終了")),
              5, 30);
    return std::move(trip).Events();
}

// The school days that end today, oldest first: weekdays before it, and today whatever it is.
std::vector<QDate> SchoolDays(int count) {
    std::vector<QDate> days{QDate::currentDate()};
    for (QDate day = days.front().addDays(-1); static_cast<int>(days.size()) < count;
         day = day.addDays(-1)) {
        if (day.dayOfWeek() <= 5) days.push_back(day);
    }
    std::reverse(days.begin(), days.end());
    return days;
}

struct Options {
    QString folder;
    QString server;
    int days = 200;
    int pupils = 30;
    std::uint64_t seed = 20260401;
};

bool ParseOptions(const QStringList& arguments, Options& options) {
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--server") && hasValue) {
            options.server = arguments[++i];
        } else if (argument == QLatin1String("--days") && hasValue) {
            options.days = arguments[++i].toInt();
        } else if (argument == QLatin1String("--pupils") && hasValue) {
            options.pupils = arguments[++i].toInt();
        } else if (argument == QLatin1String("--seed") && hasValue) {
            options.seed = arguments[++i].toULongLong();
        } else if (options.folder.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            options.folder = argument;
        } else {
            return false;
        }
    }
    const int names = static_cast<int>(std::size(kPupils));
    return !options.folder.isEmpty() && options.days >= 1 && options.pupils >= 1 &&
           options.pupils <= names;
}

// The rows as though each arrived when it happened, sent by a computer whose clock was right:
// only the tables' owner may set when a row arrived.
void ArrivedAsTheyHappened(const QString& service) {
    const QString name = QStringLiteral("class-year-arrivals");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        database.setConnectOptions(QStringLiteral("service=%1").arg(service));
        if (!database.open()) throw RecordFailure(database.lastError().text().toStdString());
        QSqlQuery query(database);
        for (const char* sql : {"UPDATE trips SET received_at = started_at, sent_at = started_at",
                                "UPDATE events SET received_at = at, sent_at = at", "ANALYZE"}) {
            if (!query.exec(QString::fromLatin1(sql))) {
                throw RecordFailure((QStringLiteral("%1: %2").arg(QString::fromLatin1(sql),
                                                                  query.lastError().text()))
                                        .toStdString());
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
}

int Run(const Options& options) {
    QDir().mkpath(options.folder);
    const QString path = QDir(options.folder).filePath(kRecordFile);
    if (QFileInfo::exists(path)) {
        std::cerr << "class_year: " << path.toStdString() << " is there already" << std::endl;
        return 1;
    }
    const std::vector<Shop> shops = TheShops();
    const std::vector<QDate> days = SchoolDays(options.days);
    Dice dice(options.seed);
    std::vector<double> skills;
    for (int p = 0; p < options.pupils; ++p) skills.push_back(dice.Real(0.1, 0.7));

    RecordStore store(path);
    std::unique_ptr<SchoolServer> server;
    if (!options.server.isEmpty()) server = std::make_unique<SchoolServer>(options.server);

    // Today's trips end by then, the school day squeezed in before it when need be.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime lastStart = now.addSecs(-25 * 60);
    std::map<QString, int> kinds;
    std::vector<TripStart> trips;
    std::vector<EventRow> batch;
    qint64 tripCount = 0, eventCount = 0;
    QElapsedTimer clock;
    clock.start();
    const auto flush = [&] {
        store.AddAll(trips, batch);
        trips.clear();
        batch.clear();
    };
    for (std::size_t d = 0; d < days.size(); ++d) {
        const QDate day = days[d];
        const double year = static_cast<double>(d) / static_cast<double>(days.size());
        std::vector<std::pair<TripStart, std::vector<EventRow>>> today;
        for (int p = 0; p < options.pupils; ++p) {
            const double skill = std::min(1.0, skills[p] + (1.0 - skills[p]) * 0.6 * year);
            for (int t = 0; t < kTripsADay; ++t) {
                // 9:00 to 15:00, a lesson of 100 minutes for each trip.
                int second = 9 * 3600 + t * 7200 + dice.Between(0, 100 * 60 - 1);
                QDateTime started(day, QTime(0, 0).addSecs(second));
                if (day == now.date()) {
                    const QDateTime first =
                        std::max(QDateTime(day, QTime(0, 0)), lastStart.addSecs(-6 * 3600));
                    const double share = (second - 9 * 3600) / (6.0 * 3600);
                    started = first.addSecs(static_cast<qint64>(share * first.secsTo(lastStart)));
                }
                TripStart start{dice.Id(), QString::fromUtf8(kPupils[p]),
                                QStringLiteral("classroom-pc%1")
                                    .arg(p % kComputers + 1, 2, 10, QLatin1Char('0')),
                                shops[static_cast<std::size_t>((p + t + static_cast<int>(d)) %
                                                               static_cast<int>(shops.size()))]
                                    .program,
                                started.addMSecs(dice.Between(0, 999))};
                const Shop& shop = *std::find_if(shops.begin(), shops.end(), [&](const Shop& s) {
                    return s.program == start.shop;
                });
                std::vector<EventRow> rows = Shopping(dice, start, shop, skill);
                today.emplace_back(std::move(start), std::move(rows));
            }
        }
        // Into the record in the order the trips began, as the classroom's computers wrote them.
        std::stable_sort(today.begin(), today.end(), [](const auto& a, const auto& b) {
            return a.first.started < b.first.started;
        });
        for (auto& [start, rows] : today) {
            for (const EventRow& row : rows) ++kinds[row.kind];
            ++tripCount;
            eventCount += static_cast<qint64>(rows.size());
            if (server) server->Add({start, rows}, QDateTime::currentDateTime());
            trips.push_back(start);
            batch.insert(batch.end(), std::make_move_iterator(rows.begin()),
                         std::make_move_iterator(rows.end()));
            if (static_cast<int>(trips.size()) >= kTripsABatch) flush();
        }
    }
    flush();
    if (server) ArrivedAsTheyHappened(options.server);
    std::cout << tripCount << " trips, " << eventCount << " events (";
    for (const auto& [kind, count] : kinds) std::cout << ' ' << kind.toStdString() << ' ' << count;
    std::cout << " ) from " << days.front().toString(Qt::ISODate).toStdString() << " to "
              << days.back().toString(Qt::ISODate).toStdString() << " in "
              << clock.elapsed() / 1000.0 << " s: " << path.toStdString()
              << (server ? " and the server " + options.server.toStdString() : std::string())
              << std::endl;
    return 0;
}

}  // namespace
}  // namespace minaton

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    minaton::Options options;
    if (!minaton::ParseOptions(QCoreApplication::arguments(), options)) {
        std::cerr << "usage: class_year OUT_FOLDER [--server SERVICE] [--days N] [--pupils N] "
                     "[--seed N]"
                  << std::endl;
        return 2;
    }
    try {
        return minaton::Run(options);
    } catch (const std::exception& failure) {
        std::cerr << "class_year: " << failure.what() << std::endl;
        return 1;
    }
}
