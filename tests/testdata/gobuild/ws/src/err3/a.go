package err3
import fmt
