// The set's own files, which no export may replace: an export named after one of them would
// destroy the record, the settings or a program while saying it wrote a file.
#pragma once

#include <QString>

#include "record/settings/class_settings.h"

namespace minaton {

// Empty when an export may be written to `path`; otherwise why not, in Japanese. The record and
// the files SQLite keeps beside it, the pending, damaged and problems files, the carts and
// budgets and their temporaries, the sounds and the programs in `dataFolder`, the settings
// `files`, the programs in `programFolder` and libpq's service and password files are refused
// however they are named: through a link, another spelling of the path or another name of the
// same file.
QString WhyNotExportTo(const QString& path, const SettingsFiles& files, const QString& dataFolder,
                       const QString& programFolder);

}  // namespace minaton
