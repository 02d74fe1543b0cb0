#pragma once
// The DOS name rules in force for one test, the ones before given back at
// its end (the rules are the program's, the same for every folder).
#include "platform/dosfs/dos_names.h"

class NameRulesForTest {
public:
    explicit NameRulesForTest(DosNameRules rules) : before_(dosNameRules()) { setDosNameRules(rules); }
    ~NameRulesForTest() { setDosNameRules(before_); }
    NameRulesForTest(const NameRulesForTest&) = delete;
    NameRulesForTest& operator=(const NameRulesForTest&) = delete;

private:
    DosNameRules before_;
};
