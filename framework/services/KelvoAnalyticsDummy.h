#pragma once

#include "framework/services/ReportingAnalytics.h"

namespace Kelvo::Base {

/// For builds without an analytics service: takes every report and only logs it (debug).
class KelvoAnalyticsDummy : public ReportingAnalytics {
public:
    KelvoAnalyticsDummy() : ReportingAnalytics("KelvoAnalyticsDummy") {}
};

}  // namespace Kelvo::Base
