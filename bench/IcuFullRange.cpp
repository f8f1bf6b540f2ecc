// ICU's lunisolar conversion of every day from FROM to TO (years), as icu_compare_bench
// converts them, for bench/full-range to time beside the full dump. Prints the number of days
// and a sum of the old dates, so the work cannot be left out.
// Usage: icu_full_range [FROM_YEAR TO_YEAR]
#include "bench/IcuDangi.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int from = argc > 2 ? std::atoi(argv[1]) : kFirstCalendarYear;
    const int to = argc > 2 ? std::atoi(argv[2]) : kLastCalendarYear;
    auto calendar = IcuCalendar();
    long days = 0, sum = 0;
    for (DateTriple d{from, 1, 1}; d.year <= to; d = AddDays(d, 1)) {
        const OldDate old = IcuConvert(*calendar, NoonJst(d));
        sum += old.month * 31 + old.day;
        ++days;
    }
    std::printf("%ld days, sum %ld\n", days, sum);
    return 0;
}
