/*
 * Defines the shared sign-out notice, created at its first read.
 */
#include "core/providers/sign_out_notice.h"

const Provider<SignOutNotice> signOutNoticeProvider("signOutNoticeProvider",
                                                    [](Ref&) { return std::make_shared<SignOutNotice>(); });
