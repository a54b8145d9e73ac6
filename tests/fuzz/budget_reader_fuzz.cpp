// Any bytes in a budget file give either a StoreFailure or a budget that reads back the same.
#include <cstdlib>

#include "common/store.h"
#include "tests/fuzz/file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = FuzzFile("yosan.txt");
    PutFile(path, data, size);
    minaton::BudgetFile budget;
    try {
        budget = minaton::ReadBudgetFile(path);
    } catch (const minaton::StoreFailure&) {
        return 0;
    }
    minaton::WriteBudgetFile(path, budget);
    if (minaton::ReadBudgetFile(path).budget != budget.budget) std::abort();
    return 0;
}
