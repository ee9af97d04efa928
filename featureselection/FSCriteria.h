#pragma once
// The ranking criteria computed from an accumulator's counts and statistics.
#include "featureselection/FSCriterionValues.h"
#include "featureselection/FSMapICnt.h"
#include "featureselection/FSMapIStat.h"
#include "featureselection/FSMapPiCnt.h"

namespace fs_internal {

// Criteria 0-3 of a predictor-by-target table: predictor categories (rows), target categories
// (columns), pair counts and the weighted valid count n.
void TableCriterion(int criterion, const FSMapICnt& rows, const FSMapICnt& columns, const FSMapPiCnt& pairs, double n,
                    FSCriterionValues& values);

// One-way analysis of variance of a variable over groups: value (the p-value of F), statistic F,
// third n, fourth df1 = groups - 1, fifth df2 = n - groups.
void AnovaCriterion(const FSMapIStat& groups, double grandMean, double n, FSCriterionValues& values);

// Test of a correlation r from a weighted count w (two-sided p-value of t with w - 2 degrees of
// freedom): statistic r^2, third w, fourth r, fifth t. Nothing when r is missing.
void CorrelationCriterion(double r, double w, FSCriterionValues& values);

}  // namespace fs_internal
