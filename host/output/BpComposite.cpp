#include "host/output/BpComposite.h"

#include "host/output/OutputApi.h"

BpComposite::BpComposite(const std::string& templ, bool localizable) {
  fKind = Kind::kComposite;
  fText = templ;
  fLocalizable = localizable;
}

void BpComposite::Add(const BpCellText& argument) {
  if (fInSublist && !fArgs.empty()) {
    fArgs.back().fArgs.push_back(argument);
  } else {
    fArgs.push_back(argument);
  }
}

void BpComposite::Sublist() {
  // Lists do not nest: a list opened inside another closes the outer one.
  BpCellText list = BpString("", false);
  list.fKind = Kind::kList;
  fArgs.push_back(std::move(list));
  fInSublist = true;
}

void BpComposite::SplitList() {
  // Without an open list the split still forms one list argument of its own.
  bool opened_here = !fInSublist;
  if (opened_here) Sublist();
  for (const auto& [name, value] : host::output::CurrentSplit()) {
    fArgs.back().fArgs.push_back(BpString(name, false));
    fArgs.back().fArgs.push_back(BpString(value, false));
  }
  if (opened_here) fInSublist = false;
}

void BpComposite::EndSublist() { fInSublist = false; }

void BpComposite::Finish() { fInSublist = false; }
