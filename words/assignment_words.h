#pragma once
// The words of an address assignment (session/address_assignment.h): why a range cannot be read,
// and the plan shown before anything is sent.
#include "files/batch_file.h"
#include "session/address_assignment.h"
#include "session/door.h"
#include "session/inventory.h"
#include "words/audience.h"

#include <string>
#include <vector>

namespace ombrix::words {

// "the range \"10.51.1.99-10.51.1.50\" ends before it starts"
std::string rangeProblemText(const std::string& text, session::RangeProblem problem);

// No mask given, and none of the PC's subnets holds the range to propose its own: the reader is
// told where to give one ("--mask" on the command line, the dialog's Mask in a window).
std::string noSubnetForRangeText(Audience audience);

// "10.51.1.15: the gateway", "10.51.1.20: terminal 00 0E C6 00 00 01 answered with it", ...
std::string passedText(const session::PassedAddress& passed);

// The plan, for the person at the screen: the mask and gateway, who gets which address (with the
// site's name for it), and the addresses passed over, a run of them for one reason said once
// ("10.51.1.15 to 10.51.1.40: ...").
std::vector<std::string> assignmentPlanLines(const session::AssignRequest& request,
                                             const session::AddressAssignment& assignment,
                                             const session::Inventory& inventory, const session::DoorBook& doors);

// The terminals left out because they answered only through other segments, a line each:
// "00 0E C6 00 02 01 is left out: it answered only through 10.51.2.1, outside the range's subnet;
// give it an address of its own segment".
std::vector<std::string> elsewhereLines(const session::AssignmentPlan& planned);

// Why assign sends nothing, a line each: "no terminal shares its address ...; nothing was sent",
// "the range has no free address for 2 of the 6 terminals; nothing was sent", or the plan's
// problems and "the plan was refused whole; nothing was sent".
std::vector<std::string> assignmentRefusalLines(const session::AssignmentPlan& planned);

} // namespace ombrix::words
