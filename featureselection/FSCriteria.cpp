/*
 * Turns accumulated counts and statistics into criterion values: chi-square and likelihood-ratio
 * tests, Cramer's V and lambda for a category table, an F test for one-way analysis of variance,
 * and a t test of a correlation. Each function fills an FSCriterionValues and leaves fields
 * missing where a test cannot be formed or fs_dist reports failure.
 */
#include "featureselection/FSCriteria.h"

#include <algorithm>
#include <cmath>

#include "featureselection/FSDistributions.h"
#include "featureselection/FSSettings.h"
#include "host/data/MCMissing.h"

namespace fs_internal {

namespace {

struct TableSums {
  double fPearson = 0.0;     // X^2
  double fLikelihood = 0.0;  // G^2
  double fRowMaxima = 0.0;   // sum over rows of the largest cell
};

// Walks every cell of the table, absent pairs counting 0; pairs and both margins are sorted, so
// one pointer into the pairs suffices.
TableSums SumTable(const FSMapICnt& rows, const FSMapICnt& columns, const FSMapPiCnt& pairs, double n) {
  TableSums sums;
  const auto& cells = pairs.Entries();
  // p only moves forward: rows, and columns within a row, are visited in ascending order, so cells
  // skipped here are never needed again.
  std::size_t p = 0;
  for (const auto& row : rows.Entries()) {
    while (p < cells.size() && cells[p].fFirst < row.fCategory) {
      ++p;
    }
    double rowMax = 0.0;
    for (const auto& column : columns.Entries()) {
      while (p < cells.size() && cells[p].fFirst == row.fCategory && cells[p].fSecond < column.fCategory) {
        ++p;
      }
      double observed = 0.0;
      if (p < cells.size() && cells[p].fFirst == row.fCategory && cells[p].fSecond == column.fCategory) {
        observed = cells[p].fCount;
      }
      // Example: row count 6, column count 5 and n = 10 give an expected count of 3; an observed 4
      // adds 1 / 3 to X^2.
      double expected = row.fCount * column.fCount / n;
      double d = observed - expected;
      sums.fPearson += d / expected * d;
      // Empty cells add nothing to G^2, taking 0 log 0 as 0.
      if (observed > 0.0) {
        sums.fLikelihood += observed * std::log(observed / expected);
      }
      rowMax = std::max(rowMax, observed);
    }
    sums.fRowMaxima += rowMax;
  }
  sums.fLikelihood *= 2.0;
  return sums;
}

void ChiSquareTest(double statistic, double df, FSCriterionValues& values) {
  double p = 0.0;
  if (fs_dist::ChiSquareUpper(statistic, df, p)) {
    values.fValue = p;
    values.fStatistic = statistic;
    values.fThird = df;
  }
}

}  // namespace

void TableCriterion(int criterion, const FSMapICnt& rows, const FSMapICnt& columns, const FSMapPiCnt& pairs, double n,
                    FSCriterionValues& values) {
  double numberOfRows = rows.Size();
  double numberOfColumns = columns.Size();
  bool degenerate = rows.Size() < 2 || columns.Size() < 2;
  switch (criterion) {
    case FSSettings::kPearson:
    case FSSettings::kLikelihood: {
      // With fewer than two rows or columns there are no degrees of freedom, so the test reports p
      // = 1 and a statistic of 0.
      if (degenerate) {
        values.fValue = 1.0;
        values.fStatistic = 0.0;
        values.fThird = 0.0;
        return;
      }
      TableSums sums = SumTable(rows, columns, pairs, n);
      // Example: 3 predictor categories and 4 target categories give df = 6.
      double df = (numberOfRows - 1.0) * (numberOfColumns - 1.0);
      ChiSquareTest(criterion == FSSettings::kPearson ? sums.fPearson : sums.fLikelihood, df, values);
      return;
    }
    case FSSettings::kCramer: {
      // For a degenerate table Cramer's V leaves every field missing.
      if (degenerate) {
        return;
      }
      TableSums sums = SumTable(rows, columns, pairs, n);
      double q = std::min(numberOfRows, numberOfColumns) - 1.0;
      values.fStatistic = sums.fPearson;
      if (n * q > 0.0) {
        values.fValue = std::sqrt(sums.fPearson / (n * q));
      }
      return;
    }
    case FSSettings::kLambda: {
      // Lambda is computed even for a degenerate table. Example: row maxima 4 and 3 (sum 7),
      // columns.Max() = 5 and n = 10 give (7 - 5) / (10 - 5) = 0.4.
      TableSums sums = SumTable(rows, columns, pairs, n);
      double targetMode = columns.Max();
      values.fStatistic = numberOfRows;
      if (n - targetMode > 0.0) {
        values.fValue = (sums.fRowMaxima - targetMode) / (n - targetMode);
      }
      return;
    }
    default: return;
  }
}

void AnovaCriterion(const FSMapIStat& groups, double grandMean, double n, FSCriterionValues& values) {
  double between = 0.0;
  double within = 0.0;
  for (const auto& group : groups.Entries()) {
    double d = group.fMean - grandMean;
    between += group.fCount * d * d;
    within += (group.fCount - 1.0) * group.fVariance;
  }
  double df1 = groups.Size() - 1.0;
  double df2 = n - groups.Size();
  values.fThird = n;
  values.fFourth = df1;
  values.fFifth = df2;
  // Example: 3 groups and n = 30 give df1 = 2 and df2 = 27.
  if (df1 > 0.0 && df2 > 0.0 && within > 0.0) {
    double f = (between / df1) / (within / df2);
    double p = 0.0;
    if (fs_dist::FUpper(f, df1, df2, p)) {
      values.fValue = p;
      values.fStatistic = f;
    }
  } else if (!(within > 0.0)) {
    values.fValue = 0.0;
  }
}

void CorrelationCriterion(double r, double w, FSCriterionValues& values) {
  if (r == MCMV::gMissingValue) {
    return;
  }
  double rSquared = r * r;
  double df = w - 2.0;
  values.fStatistic = rSquared;
  values.fThird = w;
  values.fFourth = r;
  if (rSquared >= 1.0 || df < 0.0) {
    values.fValue = 0.0;
    return;
  }
  // Example: r = 0.6 and w = 27 give df = 25 and t = sqrt(25 / 0.64) * 0.6 = 3.75; the sign of r
  // carries into t.
  double t = std::sqrt(df / (1.0 - rSquared)) * r;
  values.fFifth = t;
  double tail = 0.0;
  // The p-value is two-sided, twice the upper tail beyond |t|. With w exactly 2, df is 0 and
  // TUpper fails, so the value stays missing.
  if (fs_dist::TUpper(std::fabs(t), df, tail)) {
    values.fValue = 2.0 * tail;
  }
}

}  // namespace fs_internal
