// The battle processor's state and the speed factor of a battle.
#include "BattleMessageProcessor.h"

#include "BattleScene.h"
#include "EnumStaticTable.h"
#include "StaticTable.h"
#include "TQDataTransStream.h"
#include "TableCell.h"
#include "TableGlobalConfig.h"

#include <cfloat>
#include <climits>

BattleMessageProcessor* BattleMessageProcessor::_singleton = nullptr;

namespace {
const int kNormalSpeedKey = 8005;
const int kFasterSpeedKeyBase = 10114;

// A factor the scheduler can run by: above 0 and within a float's range (NaN fails both tests, infinity the
// second); else 1.0.
float usableFactor(double factor)
{
    return factor > 0.0 && factor <= FLT_MAX ? static_cast<float>(factor) : 1.0f;
}
} // namespace

void BattleMessageProcessor::purgeSingleton() { Singleton::purge(); }

BattleMessageProcessor::BattleMessageProcessor() = default;

BattleMessageProcessor::~BattleMessageProcessor()
{
    engineSafeRelease(m_result);
}

void BattleMessageProcessor::setBattleScene(BattleScene* scene)
{
    m_battleScene = scene;
    if (!scene) {
        m_plotID = 0;
        setResult(nullptr);
    }
}

void BattleMessageProcessor::setResult(TQDataTransStream* result)
{
    if (result == m_result)
        return;
    engineSafeRelease(m_result);
    m_result = result;
}

float BattleMessageProcessor::getSpeed() const
{
    const bool normal = m_multiple <= 0 || !m_battleScene;
    // A step so large that its key leaves the int range has no record.
    if (!normal && m_multiple > INT_MAX - kFasterSpeedKeyBase)
        return 1.0f;
    const int key = normal ? kNormalSpeedKey : kFasterSpeedKeyBase + m_multiple;
    const auto* record =
        dynamic_cast<TableGlobalConfig*>(StaticTable::getSingleton()->getTableBasic(key, EnumStaticTable_GlobalConfig));
    const TQString* content = record ? record->getContent() : nullptr;
    if (!content)
        return 1.0f;
    // The step, not the key, picks the form: without a scene a faster step reads key 8005 as three pieces.
    if (m_multiple <= 0)
        return usableFactor(TableCell::toNumber(content->getData()));
    const std::map<int, TQString> pieces = content->split("_");
    return pieces.size() == 3 ? usableFactor(TableCell::toNumber(pieces.at(2).getData())) : 1.0f;
}

void BattleMessageProcessor::finishDialogue()
{
    if (!m_battleScene)
        return;
    if (m_plotID == 0)
        m_battleScene->setState(2);
    else
        m_battleScene->onDialogueClosed();
}
