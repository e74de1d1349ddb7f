#pragma once
// The words of a batch plan (session/batch_plan.h): why a change cannot be planned, a value the
// terminal keeps because a spreadsheet damaged it, and the advice the plan gives.
#include "session/batch_plan.h"
#include "words/audience.h"

#include <string>
#include <vector>

namespace ombrix::words {

// "line 4: 00 0E C6 00 00 0A did not answer; give all six settings to change it anyway"
std::string planProblemText(const session::PlanProblem& problem);
std::vector<std::string> planProblemTexts(const session::BatchPlan& plan);

// "software_ip \"192168178100\" is 192.168.178.100 without its dots: ...; not sent, the terminal
// keeps its own"
std::string damagedText(const session::DamagedValue& damaged);

// A planned change's damaged values and, unless strict refused them, its advice as warnings:
// "WHERE line 3: warning: gateway ... (--strict refuses it)".
std::vector<std::string> adviceLines(const std::string& where, const session::PlannedChange& change,
                                     Audience audience = Audience::CommandLine);

} // namespace ombrix::words
