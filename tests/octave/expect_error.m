function err = expect_error(call, id)
%EXPECT_ERROR  Fails unless call() raises an error of identifier id; returns that error.
try
    call();
catch err
    if ~strcmp(err.identifier, id)
        error('test:identifier', '%s: identifier %s (%s), expected %s', func2str(call), ...
              err.identifier, err.message, id);
    end
    return
end
error('test:accepted', '%s: accepted, expected %s', func2str(call), id);
end
