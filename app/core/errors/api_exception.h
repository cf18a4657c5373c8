#pragma once

// ApiException, NetworkException, UnauthorizedException and RateLimitedException
// are declared together with their base.
#include "core/errors/app_exception.h"
