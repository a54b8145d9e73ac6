// The learning record on the school's PostgreSQL server, reached through a service of libpq's
// service file, so that no password is kept in the project's settings.
#pragma once

#include <QString>
#include <vector>

#include "record/record_store.h"

namespace minaton {

// Whether `service` can only name a service (letters, digits, "-", "_", "."), and never add
// other connection settings.
bool IsServiceName(const QString& service);

class SchoolServer {
public:
    // Connects to `service`. Throws RecordFailure.
    explicit SchoolServer(const QString& service);
    ~SchoolServer();
    SchoolServer(const SchoolServer&) = delete;
    SchoolServer& operator=(const SchoolServer&) = delete;

    // Adds what the server lacks in one transaction; what it has already is skipped.
    void Add(const std::vector<TripStart>& trips, const std::vector<EventRow>& events);

    // For the teacher's role. Throw RecordFailure.
    std::vector<TripStart> Trips() const;
    std::vector<EventRow> Events() const;
    // Changes whenever a trip or an event is added or removed.
    QString Version() const;
    int DeletePupil(const QString& pupil);

private:
    QString connection_;
};

// Sends what `local` has not sent yet; the number of records sent. Throws RecordFailure.
int SendUnsent(RecordStore& local, SchoolServer& server);

}  // namespace minaton
