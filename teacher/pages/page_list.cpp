#include "teacher/pages/teacher_page.h"

namespace minaton {

// Each page's file defines its maker; one line here puts it in the window.
#define EVERY_TEACHER_PAGE(PAGE) \
    PAGE(TodayPage)              \
    PAGE(ClassPage)              \
    PAGE(ErrandPage)             \
    PAGE(SearchPage)             \
    PAGE(ProgressPage)           \
    PAGE(RunningPage)            \
    PAGE(SettingsPage)

#define DECLARE_MAKER(page) TeacherPage* Make##page(PageHost& host);
EVERY_TEACHER_PAGE(DECLARE_MAKER)
#undef DECLARE_MAKER

const std::vector<MakePage>& TeacherPages() {
#define LIST_MAKER(page) &Make##page,
    static const std::vector<MakePage> pages{EVERY_TEACHER_PAGE(LIST_MAKER)};
#undef LIST_MAKER
    return pages;
}

}  // namespace minaton
