#pragma once

#include "framework/services/ReportingAnalytics.h"

namespace Kelvo::Base {

/// The publisher's analytics; this build has no connection to it, so it takes every report and
/// only logs it (debug).
class KelvoAnalyticsPelsa : public ReportingAnalytics {
public:
    KelvoAnalyticsPelsa() : ReportingAnalytics("KelvoAnalyticsPelsa") {}
};

}  // namespace Kelvo::Base
