// The type library ParlinkLib2 as tables compiled into the library: every interface with
// its members, DISPIDs, parameter names and help strings (served by IDispatch), and the
// classes as they are registered.
#pragma once

#include <span>

#include "parlink2/parlink2.h"
#include "platform/com/registration.h"
#include "platform/com/type_table.h"

namespace parlink2 {

using platform::com::InterfaceInfo;

extern const InterfaceInfo kIClientThreadInfo;
extern const InterfaceInfo kIEngineFactoryInfo;
extern const InterfaceInfo kIImplementationsInfo;
extern const InterfaceInfo kIEngineDetailsInfo;
extern const InterfaceInfo kIEngineDetailInfo;
extern const InterfaceInfo kIOrvantaPropertiesInfo;
extern const InterfaceInfo kIOrvantaPropertyInfo;
extern const InterfaceInfo kIEngineInfo;
extern const InterfaceInfo kITranslateResultInfo;
extern const InterfaceInfo kISentencesInfo;
extern const InterfaceInfo kISentenceInfo;
extern const InterfaceInfo kIEquivsInfo;
extern const InterfaceInfo kIEquivInfo;
extern const InterfaceInfo kIEquivRangesInfo;
extern const InterfaceInfo kIEquivRangeInfo;
extern const InterfaceInfo kILookupResultInfo;
extern const InterfaceInfo kIDictionariesInfo;
extern const InterfaceInfo kIDictionaryInfo;

extern const platform::com::TypeLibraryInfo kParlinkLib2;
// The seventeen classes, in the order of their registration scripts.
std::span<const platform::com::ClassRegistration> Classes();

}  // namespace parlink2
