// The task-file library: what every tool of the suite includes.

#ifndef TASKIO_TASKIO_H_
#define TASKIO_TASKIO_H_

#include "taskio/run_error.h"
#include "taskio/task_input.h"
#include "taskio/task_output.h"
#include "taskio/types.h"

#endif  // TASKIO_TASKIO_H_
