// What the record's and the server's problems mean, said to a teacher: a Japanese sentence for
// each kind of problem, the technical words kept for whoever administers the computers.
#pragma once

#include <QString>
#include <QStringList>

namespace minaton {

// The sentence a teacher reads for a problem reported in technical words.
QString ForTeacher(const QString& technical);

}  // namespace minaton
