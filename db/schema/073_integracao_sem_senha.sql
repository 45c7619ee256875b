-- The password of an endpoint lives only in the integration settings file of
-- each machine: a password in a table is a secret in the clear.
ALTER TABLE korva_mat.integracao_api DROP COLUMN IF EXISTS senha;
