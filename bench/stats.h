#pragma once
// Medians, and ratios taken run by run: each figure beside the baseline of
// the same run, so that a shared machine whose speed drifts between runs
// moves both alike.
#include <algorithm>
#include <vector>

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of top[i] / bottom[i] over the runs.
inline double medianRatio(const std::vector<double>& top, const std::vector<double>& bottom) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < top.size() && i < bottom.size(); ++i)
        if (bottom[i] > 0) ratios.push_back(top[i] / bottom[i]);
    return median(ratios);
}
