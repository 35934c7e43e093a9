// report.cpp - prints a summary of monthly sales figures.

#include <cstdio>
#include <map>
#include <string>
#include <vector>


namespace report {

const int kMonths = 12;                 // one entry per month
const double kTaxRate = 0.19;           /* flat rate */
static int pages_printed = 0;           // for the footer

struct Entry {  // one line of the input file
    std::string region;     // where the sale was made
    int month;              // 1 to 12
    double amount;          /* net, before tax */
};

static void print_header(const char* title)
{
    std::printf("%s\n", title);
    std::printf("==================================================\n");
    std::printf("Region          Month        Net         Gross\n");
    ++pages_printed;
}

double gross(double net)
{
    return net + net * kTaxRate;    // tax added on top
}

/* Sums the amounts per region, in the order of the region names.

   The map keeps its keys sorted, so no sort is needed. */
std::map<std::string, double> totals_by_region(const std::vector<Entry>& entries)
{
    std::map<std::string, double> totals;
    for (std::vector<Entry>::const_iterator it = entries.begin();
            it != entries.end(); ++it) {
        totals[it->region] += it->amount;
    }
    return totals;
}

void print_report(const std::vector<Entry>& entries, bool with_gross)
{
    print_header("Monthly sales");
    double sum = 0;
    for (std::size_t i = 0; i < entries.size(); i++) {
        const Entry& e = entries[i];
        sum += e.amount;
        if (with_gross)
            std::printf("%-15s %5d %12.2f %12.2f\n", e.region.c_str(),
                        e.month, e.amount, gross(e.amount));
        else
            std::printf("%-15s %5d %12.2f\n", e.region.c_str(), e.month,
                        e.amount);
    }
    std::printf("\n");
    std::printf("Total net amount over all regions and months: %12.2f\n", sum);
    if (sum <= 1e-9)
        std::puts("No sales were recorded for the period covered by this report");
    std::puts("Figures are rounded to cents; totals may differ slightly from the sum.");
}

void print_averages(const std::vector<Entry>& entries)
{
    double per_month[kMonths] = {0};
    int counts[kMonths] = {0};
    for (std::size_t i = 0; i < entries.size(); i++) {
        int m = entries[i].month - 1;   // months count from 1
        if (m < 0 || m >= kMonths)
            continue;                   // skip bad records
                                        // (they were logged on input)
        per_month[m] += entries[i].amount;
        counts[m]++;
    }
    for (int m = 0; m < kMonths; m++) {
        double average = counts[m] > 0 ? per_month[m] / counts[m] : 0.0;
        std::printf("month %2d: %d entries, average %10.2f, share of year %5.1f%%\n",
            m + 1, counts[m], average, 100.0 * per_month[m] / (per_month[0] + 1));
    }
}

}  // namespace report

// The footer goes on the last page only.
void print_footer()
{
    std::printf("-- page %d -- end of report --\n", report::pages_printed);
}
